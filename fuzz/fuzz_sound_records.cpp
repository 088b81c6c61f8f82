// fuzz-libs: vosk_sound
// The registered sound data records on any bytes (the first byte picks one): "WAVD", "CWAV", "XVSC",
// "CXVE", "AACD" and "CAAC". Each refuses with its exceptions or gives an object whose record has the
// size it announces. A record may read differently from what we write (a script record without its
// script item keeps no script; ours always carries one, which the language rules fill), so from the
// first record we wrote on, write and read must be stable.
#include "core/KelArchive.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelXvEventTable.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace {

class Quiet : public KelMessageSink {
public:
    int Show(const KelMessage& message) override { return KelDefaultAnswer(message.buttons); }
};

template <class T> std::vector<std::uint8_t> Bytes(const T& object)
{
    KelArchive out;
    object.Write(out);
    if (out.GetBytes().size() != object.GetArchiveSize()) {
        std::abort();
    }
    return out.GetBytes();
}

template <class T> std::vector<std::uint8_t> RoundTrip(const std::vector<std::uint8_t>& bytes)
{
    T again;
    KelArchive in(bytes);
    again.Read(in);
    if (in.GetBytesLeft() != 0) {
        std::abort();
    }
    return Bytes(again);
}

template <class T> void Check(std::span<const std::uint8_t> bytes)
{
    T object;
    try {
        KelArchive in(bytes);
        object.Read(in);
    } catch (const KelArchiveException&) {
        return;
    } catch (const KelUserException&) {
        return;
    } catch (const std::bad_alloc&) {
        std::abort();
    }
    const std::vector<std::uint8_t> written = RoundTrip<T>(Bytes(object));
    if (RoundTrip<T>(written) != written) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Quiet quiet;
    static KelMessageSink* const installed = (KelInstallMessageSink(&quiet), &quiet);
    (void)installed;
    if (size == 0) {
        return 0;
    }
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    switch (data[0] % 6) {
    case 0:
        Check<KelAudioWave>(bytes);
        break;
    case 1:
        Check<KelAudioWaveTable>(bytes);
        break;
    case 2:
        Check<KelXvScript>(bytes);
        break;
    case 3:
        Check<KelXvEventTable>(bytes);
        break;
    case 4:
        Check<KelAacData>(bytes);
        break;
    default:
        Check<KelAacDataList>(bytes);
        break;
    }
    return 0;
}
