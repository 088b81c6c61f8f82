// The exported C functions over one process-wide library state and the built-in sheets.

#include "libs/glyfbank/GlyfBank.h"
#include "libs/glyfbank/GlyfBankCore.h"
#include "libs/glyfbank/GlyfCodes.h"
#include "libs/glyfbank/GlyfSheetData.h"

namespace {

// Built on the first call from any export, and that construction is thread-safe. All exports share
// this one selected set.
glyf::GlyfBankCore& Bank()
{
    static glyf::GlyfBankCore bank(glyf::SplitSheetBlob(glyf::BuiltInSheetBlob()));
    return bank;
}

} // namespace

extern "C" {

// Returns 0 even when the sheets are unusable; efm_dll_getExpandResult tells the difference.
int32_t efm_dll_Initialize(uint32_t setCode)
{
    return Bank().Initialize(setCode);
}

int32_t efm_dll_Terminate(void)
{
    return Bank().Terminate();
}

// 1 means initialised, not usable: it stays 1 after a failed expansion.
uint8_t efm_dll_getState(void)
{
    return Bank().GetState();
}

int32_t efm_dll_getExpandResult(void)
{
    return Bank().GetExpandResult();
}

// Gives -1 unless set j was the one selected at Initialize; the set k and set e calls are bound to
// their sets likewise.
int32_t efm_dll_efmjGetImage(uint16_t* image, uint16_t* keyColor, int32_t encoding, int32_t page,
                             uint32_t code, int32_t frame, uint16_t width, uint16_t height)
{
    return Bank().GetImage(glyf::Set::J, image, keyColor, encoding, page, code, frame, width, height);
}

int32_t efm_dll_efmkGetImage(uint16_t* image, uint16_t* keyColor, int32_t encoding, int32_t page,
                             uint32_t code, int32_t frame, uint16_t width, uint16_t height)
{
    return Bank().GetImage(glyf::Set::K, image, keyColor, encoding, page, code, frame, width, height);
}

// Accepts Shift-JIS codes only; page has no effect.
int32_t efm_dll_efmeGetImage(uint16_t* image, uint16_t* keyColor, int32_t encoding, int32_t page,
                             uint32_t code, int32_t frame, uint16_t width, uint16_t height)
{
    return Bank().GetImage(glyf::Set::E, image, keyColor, encoding, page, code, frame, width, height);
}

int32_t efm_dll_efmjCheckMotionChar(int32_t encoding, int32_t page, uint32_t code, uint16_t width,
                                    uint16_t height)
{
    return Bank().CheckMotionChar(glyf::Set::J, encoding, page, code, width, height);
}

int32_t efm_dll_efmkCheckMotionChar(int32_t encoding, int32_t page, uint32_t code, uint16_t width,
                                    uint16_t height)
{
    return Bank().CheckMotionChar(glyf::Set::K, encoding, page, code, width, height);
}

// Set e has no animated glyphs, so the answer is 1 for a glyph found and 0 otherwise.
int32_t efm_dll_efmeCheckMotionChar(int32_t encoding, int32_t page, uint32_t code, uint16_t width,
                                    uint16_t height)
{
    return Bank().CheckMotionChar(glyf::Set::E, encoding, page, code, width, height);
}

// Needs no Initialize, as it touches no library state. 0xEE9880 gives 0xE600, and 0xF09F9880 gives
// the pair 0xD83DDE00. Malformed input gives 0.
uint32_t efm_dll_UTF8toUTF16(uint32_t packed)
{
    return glyf::PackedUtf8ToUtf16(packed);
}

} // extern "C"
