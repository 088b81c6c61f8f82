// fuzz-libs: quormms_engine
// The message emulator library's content parser over any bytes, then every index it built: the three
// sequence readers walked to their end (each step moves forward and stays inside the sequence), every
// image number, every font key with a few character codes, and every parameter set. The first two bytes
// choose the start settings and the sound verdict; the content lives in a buffer of its own size so the
// sanitizer sees any over-read.
#include "libs/quormmsemu/engine/QuorContent.h"
#include "libs/quormmsemu/engine/QuorSequenceReader.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace quormms;

void Inside(const QuorContent& content, const std::uint8_t* p, std::size_t n)
{
    if (p < content.base || p + n > content.base + content.size) {
        std::abort();
    }
}

void WalkSequences(const QuorContent& content)
{
    for (int sequence = 0; sequence < 4; ++sequence) {
        QuorSequenceReader reader;
        std::uint32_t wait = 0;
        if (!reader.Open(content, sequence, wait)) {
            continue;
        }
        const std::uint8_t* last = nullptr;
        while (reader.HasEvent()) {
            const QuorSequenceEvent& event = reader.Current();
            Inside(content, event.start, 1);
            if (event.data != nullptr) {
                Inside(content, event.data, event.length);
            }
            if (last != nullptr && event.start <= last) {
                std::abort();
            }
            last = event.start;
            reader.Next();
        }
        reader.SetWait();
        QuorSequenceLength(content, sequence);
    }
}

void LookUp(const QuorContent& content)
{
    for (int number = 0; number < 256; ++number) {
        QuorImageRef image{};
        if (QuorFindImage(content, static_cast<std::uint8_t>(number), image)) {
            Inside(content, image.body, image.size);
        }
    }
    static const std::uint32_t kCodes[] = {0, 0x41, 0x8140, 0xE38182, 0xF09F9880, 0xFFFFFFFF};
    for (int i = 0; i < content.fontCount; ++i) {
        for (const std::uint32_t code : kCodes) {
            QuorGlyph glyph{};
            if (QuorFindGlyph(content, content.fonts[i].key, code, glyph) == 0) {
                Inside(content, glyph.bits, glyph.bitsSize);
            }
        }
    }
    for (int n = -1; n <= 64; ++n) {
        QuorContentGetParameterSet(content, n);
    }
    std::int32_t a = 0, b = 0;
    QuorContentGetDisplaySize(content, &a, &b);
    QuorContentGetLanguagePair(content, &a, &b);
    QuorContentGetDurationMs(content);
    QuorContentGetGraphicsUnit(content);
    QuorContentGetBackdropColor(content);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    QuorParseSettings settings;
    settings.terminalType = data[0] & 0x0F;
    settings.soundMode = (data[0] >> 4) & 3;
    settings.utf8Content = (data[0] >> 6) & 1;
    const bool checkCrc = (data[0] & 0x80) != 0;
    static const std::int32_t kStatuses[] = {1, -1, -2, -3};
    const std::int32_t status = kStatuses[data[1] & 3];
    const std::vector<std::uint8_t> bytes(data + 2, data + size);
    auto content = std::make_unique<QuorContent>();
    const int result = QuorParseContent(*content, bytes.data(), static_cast<std::int64_t>(bytes.size()),
                                        status, 7, checkCrc, settings);
    if (result < 0 || content->flags == 0) {
        // A failure never looks loaded.
        if (content->base != nullptr || content->flags != 0) {
            std::abort();
        }
        return 0;
    }
    WalkSequences(*content);
    LookUp(*content);
    return 0;
}
