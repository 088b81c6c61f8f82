// fuzz-libs: vosk_sound
// The AAC records on any bytes: the document's "CAAC" list and, on the same bytes, one "AACD" record.
// Each refuses with its exceptions or gives what writes exactly its stated size and reads back to the
// same bytes.
#include "FuzzQuietSink.h"
#include "FuzzWrittenBytes.h"

#include "core/KelArchive.h"
#include "sound/KelAacData.h"
#include "sound/KelAacDataList.h"

#include <cstdlib>
#include <span>
#include <vector>

namespace {

template <class Record> void ReadAndWriteBack(std::span<const std::uint8_t> bytes)
{
    Record record;
    try {
        KelArchive in(bytes);
        record.Read(in);
    } catch (const KelArchiveException&) {
        return;
    } catch (const KelUserException&) {
        return;
    }
    const std::vector<std::uint8_t> written = FuzzWrittenBytes(record);
    Record again;
    KelArchive in(written);
    again.Read(in);
    if (in.GetBytesLeft() != 0 || FuzzWrittenBytes(again) != written) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSilenceMessages();
    const std::span<const std::uint8_t> bytes(data, size);
    ReadAndWriteBack<KelAacDataList>(bytes);
    ReadAndWriteBack<KelAacData>(bytes);
    return 0;
}
