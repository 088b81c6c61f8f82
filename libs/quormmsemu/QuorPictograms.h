#pragma once
// The pictogram binding: which of GLYFBANK's three sets the loaded content uses, the library's
// initialisation of it, and the frame counts and images the text drawing asks for. Sets: 0 (j), 1 (k),
// 2 (e); -1 no pictograms. The set letter passed to GLYFBANK is always 0, so seven-bit JIS pictograms
// (text code 128) are refused unless the text drawing converted them to UTF-8 first.

#include "libs/quormmsemu/engine/QuorEngineTables.h"

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace quormms {

struct QuorPictogramInputs {
    std::int32_t contentTextCode = -1;
    std::int32_t contentClass = 0;
    bool hasLanguagePair = false;
    std::int32_t carrier = 0; // the language pair's second value
    std::uint8_t expectedClass = 0;
};

std::int32_t QuorPictogramSetFor(std::int32_t textCode, const QuorPictogramInputs& in);
// Initialises GLYFBANK with 1, 2 or 5 for sets 0, 1, 2; nothing for -1. Answers the set.
std::int32_t QuorInitPictogramSet(std::int32_t textCode, const QuorPictogramInputs& in);
void QuorReleasePictograms();

// 5-6-5 to 5-5-5: red and green keep their top five bits, green's lowest bit goes.
constexpr std::uint16_t QuorPictogramTo555(std::uint16_t v)
{
    return static_cast<std::uint16_t>(((v >> 6) << 5) | (v & 0x1F));
}

// The pixels of one set's image buffer: a larger cell is refused.
inline constexpr std::size_t kQuorPictogramPixels = 16384;

// Slot 0's pictograms for the engine: the content's inputs decide the set of each text code, and each
// set draws through a buffer of its own before the frame becomes 5-5-5. The frame and image calls come
// on the playback thread; Load and Release on the command worker.
class QuorPictogramBank {
public:
    QuorPictogramBank();
    // Keeps the inputs and initialises GLYFBANK for the content's set; answers the set.
    std::int32_t Load(std::int32_t textCode, const QuorPictogramInputs& in);
    // Ends GLYFBANK and forgets the inputs.
    void Release();

    // 0 when the text code has no set or the character is no pictogram at that size.
    std::int32_t PictogramFrameCount(std::int32_t textCode, std::uint32_t code, std::int32_t width,
                                     std::int32_t height);
    // The frame (frame 0 when the index is past the count) into width x height 5-5-5 pixels and the
    // transparent colour; GLYFBANK's answer (>= 0, drawn set to 1) or -1.
    std::int32_t PictogramImage(std::uint16_t* pixels, std::uint16_t* transparent, std::int32_t* drawn,
                                std::int32_t textCode, std::uint32_t code, std::int32_t frame,
                                std::int32_t width, std::int32_t height);
    QuorPictogramBinding Binding();

private:
    std::mutex m_lock;
    QuorPictogramInputs m_inputs;
    std::vector<std::uint16_t> m_buffers[3];
};

} // namespace quormms
