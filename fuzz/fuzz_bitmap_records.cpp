// fuzz-libs: vosk_graphics
// The "BMPD" record reader and the bitmap, bitmap tile and bitmap text event readers over the same bytes:
// whatever it accepts has a picture that matches its header, and writes back exactly the size it announces;
// every refusal is one of the archive's own exceptions.
#include "FuzzQuietSink.h"

#include "core/KelArchive.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelBitmapTextEvent.h"
#include "resources/strings/KelMessages.h"

#include <cstdlib>

namespace {

int ReadBitmap(const std::uint8_t* data, std::size_t size)
{
    KelArchive archive(std::span<const std::uint8_t>(data, size));
    KelBitmapData bitmap;
    try {
        bitmap.Read(archive);
    } catch (const KelUserException&) {
        return 0;
    } catch (const KelArchiveException&) {
        return 0;
    }
    const auto header = KelBitmapFile::ReadHeader(bitmap.GetBytes());
    if (header && (bitmap.GetRect().Width() != header->width || bitmap.GetRect().Height() != header->height))
        std::abort();
    KelArchive out;
    bitmap.Write(out);
    if (out.GetBytes().size() != bitmap.GetArchiveSize())
        std::abort();
    KelPixelCanvas canvas(64, 64);
    KelRect rect{0, 0, 64, 64};
    bitmap.Draw(canvas, rect, true);
    (void)bitmap.MakeBmpFile();
    return 0;
}

template <class Event> void ReadEvent(std::span<const std::uint8_t> bytes)
{
    KelArchive archive(bytes);
    Event event(nullptr, nullptr);
    try {
        event.Read(archive);
    } catch (const KelUserException&) {
        return;
    } catch (const KelArchiveException&) {
        return;
    }
    KelArchive out;
    event.Write(out);
    if (out.GetBytes().size() != event.GetArchiveSize())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSilenceMessages();
    ReadBitmap(data, size);
    const std::span<const std::uint8_t> bytes(data, size);
    ReadEvent<KelBitmapEvent>(bytes);
    ReadEvent<KelBitmapTileEvent>(bytes);
    ReadEvent<KelBitmapTextEvent>(bytes);
    return 0;
}
