/*
 * Picks a GLYFBANK pictogram set for a text code and fetches frame counts and images from it. Load
 * keeps the content's inputs and initialises the matching set; each later request works out its
 * set again from those inputs and its own text code. Images are drawn into the set's buffer and
 * then converted into the caller's pixels. The inputs and buffers are shared between threads, so
 * m_lock covers them; Binding hands the two request methods to the engine as callbacks.
 */
#include "libs/quormmsemu/QuorPictograms.h"

#include "libs/glyfbank/GlyfBank.h"

namespace quormms {

namespace {

// Used for text code 0 alone, which makes that the one text code that can reach set 2.
std::int32_t SetByClass(std::int32_t contentsClass)
{
    switch (contentsClass) {
    case 1:
        return 0;
    case 2:
        return 1;
    case 5:
        return 2;
    default:
        return -1;
    }
}

} // namespace

std::int32_t QuorPictogramSetFor(std::int32_t textCode, const QuorPictogramInputs& in)
{
    if (textCode == 128) {
        return 0;
    }
    if (textCode == 0) {
        // The content's own class wins, and the expected class counts only when it is 0. Class 0
        // with expected 5 gives set 2; class 3 with expected 1 gives -1.
        if (in.contentClass == 0) {
            return in.expectedClass == 0 ? 1 : SetByClass(in.expectedClass);
        }
        return SetByClass(in.contentClass);
    }
    if (textCode != 35) {
        return -1;
    }
    if (in.contentTextCode == 128) {
        return 0;
    }
    // Here the carrier decides and the expected class can only veto: carrier 2 gives set 1 when 0
    // or 2 is expected, but -1 when 1 is expected.
    if (in.contentTextCode != 0) {
        if (!in.hasLanguagePair) {
            return -1;
        }
        switch (in.expectedClass) {
        case 1:
            return in.carrier == 1 ? 0 : -1;
        case 2:
            return in.carrier == 2 ? 1 : -1;
        case 0:
            return in.carrier == 1 ? 0 : (in.carrier == 2 ? 1 : -1);
        default:
            return -1;
        }
    }
    // Falls back from the content's class to the expected class and then to 2, so two zeros give
    // set 1. Class 5 gives -1 here.
    const std::int32_t deciding =
        in.contentClass != 0 ? in.contentClass : (in.expectedClass == 0 ? 2 : in.expectedClass);
    return deciding == 1 ? 0 : (deciding == 2 ? 1 : -1);
}

std::int32_t QuorInitPictogramSet(std::int32_t textCode, const QuorPictogramInputs& in)
{
    // Indexed by set number, so the order must match kSets.
    static constexpr std::uint32_t kSetCodes[] = {EFM_SET_J, EFM_SET_K, EFM_SET_E};
    const std::int32_t set = QuorPictogramSetFor(textCode, in);
    if (set >= 0) {
        efm_dll_Initialize(kSetCodes[set]);
    }
    return set;
}

void QuorReleasePictograms()
{
    efm_dll_Terminate();
}

namespace {

struct PictogramSet {
    EfmCheckMotionCharFn frameCount;
    EfmGetImageFn image;
};

const PictogramSet kSets[] = {
    {efm_dll_efmjCheckMotionChar, efm_dll_efmjGetImage},
    {efm_dll_efmkCheckMotionChar, efm_dll_efmkGetImage},
    {efm_dll_efmeCheckMotionChar, efm_dll_efmeGetImage},
};

// The sides must fit the 16-bit parameters and the area the set's buffer: 128 x 128 is exactly
// 16384 and passes, 129 x 128 is refused.
bool UsableCell(std::int32_t width, std::int32_t height)
{
    return width > 0 && height > 0 && width <= 0xFFFF && height <= 0xFFFF &&
           static_cast<std::size_t>(width) * static_cast<std::size_t>(height) <= kQuorPictogramPixels;
}

} // namespace

QuorPictogramBank::QuorPictogramBank()
{
    for (auto& buffer : m_buffers) {
        buffer.resize(kQuorPictogramPixels);
    }
}

std::int32_t QuorPictogramBank::Load(std::int32_t textCode, const QuorPictogramInputs& in)
{
    {
        std::lock_guard guard(m_lock);
        m_inputs = in;
    }
    return QuorInitPictogramSet(textCode, in);
}

void QuorPictogramBank::Release()
{
    {
        std::lock_guard guard(m_lock);
        m_inputs = QuorPictogramInputs{};
    }
    QuorReleasePictograms();
}

std::int32_t QuorPictogramBank::PictogramFrameCount(std::int32_t textCode, std::uint32_t code,
                                                    std::int32_t width, std::int32_t height)
{
    std::lock_guard guard(m_lock);
    const std::int32_t set = QuorPictogramSetFor(textCode, m_inputs);
    // Without the upper limit a width of 65536 would become 0 in the cast. The area is not
    // limited, so a 200 x 200 cell can have frames here and still be refused by PictogramImage.
    if (set < 0 || width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) {
        return 0;
    }
    return kSets[set].frameCount(textCode, 0, code, static_cast<std::uint16_t>(width),
                                 static_cast<std::uint16_t>(height));
}

std::int32_t QuorPictogramBank::PictogramImage(std::uint16_t* pixels, std::uint16_t* transparent,
                                               std::int32_t* drawn, std::int32_t textCode, std::uint32_t code,
                                               std::int32_t frame, std::int32_t width, std::int32_t height)
{
    // Held to the end, since the buffer must not be redrawn while it is being converted.
    std::lock_guard guard(m_lock);
    const std::int32_t set = QuorPictogramSetFor(textCode, m_inputs);
    if (set < 0 || pixels == nullptr || !UsableCell(width, height)) {
        return -1;
    }
    const auto w = static_cast<std::uint16_t>(width);
    const auto h = static_cast<std::uint16_t>(height);
    const std::int32_t frames = kSets[set].frameCount(textCode, 0, code, w, h);
    if (frames <= 0) {
        return -1;
    }
    std::vector<std::uint16_t>& buffer = m_buffers[set];
    std::uint16_t key = 0;
    const std::int32_t result = kSets[set].image(buffer.data(), &key, textCode, 0, code,
                                                 frame >= 0 && frame < frames ? frame : 0, w, h);
    // A failed draw returns before anything is written to the caller's outputs.
    if (result < 0) {
        return result;
    }
    const std::size_t count = std::size_t{w} * h;
    for (std::size_t i = 0; i < count; ++i) {
        pixels[i] = QuorPictogramTo555(buffer[i]);
    }
    // The key goes through the same conversion as the pixels, so transparent pixels still equal
    // it.
    if (transparent != nullptr) {
        *transparent = QuorPictogramTo555(key);
    }
    if (drawn != nullptr) {
        *drawn = 1;
    }
    return result;
}

QuorPictogramBinding QuorPictogramBank::Binding()
{
    QuorPictogramBinding binding;
    // The binding holds a bare pointer to this bank, so it must not be used after the bank is
    // destroyed.
    binding.user = this;
    binding.frameCount = [](void* user, std::int32_t textCode, std::uint32_t code, std::int32_t width,
                            std::int32_t height) {
        return static_cast<QuorPictogramBank*>(user)->PictogramFrameCount(textCode, code, width, height);
    };
    binding.image = [](void* user, std::uint16_t* pixels, std::uint16_t* transparent, std::int32_t textCode,
                       std::uint32_t code, std::int32_t frame, std::int32_t width, std::int32_t height) {
        std::int32_t drawn = 0;
        return static_cast<QuorPictogramBank*>(user)->PictogramImage(pixels, transparent, &drawn, textCode,
                                                                     code, frame, width, height);
    };
    return binding;
}

} // namespace quormms
