// fuzz-libs: vosk_emustub_player
// The stand-in emulator library's melody load over any bytes: the first byte chooses the kind (even:
// 0, the played melody; odd: 15, the checked data). A played melody that loads is opened, stood by
// with its frame shown at once, closed and unloaded again; the library runs on a manual clock, so its
// playback thread presents the first frame and waits. The bytes live in a buffer of their own size so
// the sanitizer sees any over-read.
#include "libs/quormmsemu/engine/QuorTimeSource.h"
#include "platform/emustub/EmuLibrary.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

void Size(void*, std::int32_t w, std::int32_t h, std::uint16_t* ow, std::uint16_t* oh)
{
    *ow = static_cast<std::uint16_t>(w);
    *oh = static_cast<std::uint16_t>(h);
}

void Clear(void*, std::int32_t, std::int32_t) {}

void Draw(void*, std::int32_t fw, std::int32_t fh, std::int32_t, std::int32_t, const std::uint16_t* pixels,
          std::int32_t bw, std::int32_t bh)
{
    // The block the host receives lies wholly in memory the library owns.
    volatile std::uint16_t sum = 0;
    for (std::int64_t i = 0; i < std::int64_t{bw} * bh; ++i) {
        sum = static_cast<std::uint16_t>(sum + pixels[i]);
    }
    if (bw > fw || bh > fh) {
        std::abort();
    }
}

emustub::EmuLibrary& Library()
{
    static quormms::QuorManualTimeSource time;
    static emustub::EmuLibrary* library = [] {
        auto* lib = new emustub::EmuLibrary(time);
        std::uint8_t record[kTqpiInitRecordSize] = {2};
        // A 120 x 130 display with 12 x 13 fonts.
        const int sizes[] = {28, 30, 32, 34, 36, 38, 40, 42};
        for (int at : sizes) {
            record[at] = static_cast<std::uint8_t>(at % 4 == 0 ? 120 : 130);
        }
        for (int at = 44; at <= 56; at += 4) {
            record[at] = 12;
            record[at + 2] = 13;
        }
        if (lib->EmuInitialize(1, record, &Size, &Clear, &Draw) != 0 || lib->Initialize() != 0) {
            std::abort();
        }
        return lib;
    }();
    return *library;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    emustub::EmuLibrary& lib = Library();
    const std::int32_t kind = (data[0] & 1) ? kTqpiLoadCheck : kTqpiLoadPlay;
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size - 1]);
    std::copy(data + 1, data + size, bytes.get());
    const std::int32_t handle = lib.MelodyLoad(bytes.get(), static_cast<std::int32_t>(size - 1), kind);
    if (handle <= 0) {
        return 0;
    }
    if (kind == kTqpiLoadPlay) {
        TqpiOpenArg arg{};
        lib.MelodyOpenArgInit(&arg);
        arg.doubleBuffer = 1;
        if (lib.MelodyOpen(handle, &arg) == 0) {
            lib.MelodyStandby(handle, kTqpiStandbyShowAt, 0);
            lib.MelodyControl(handle, kTqpiControlStatus, nullptr);
            lib.MelodyClose(handle);
        }
    }
    if (lib.MelodyUnload(handle) != 0) {
        std::abort();
    }
    return 0;
}
