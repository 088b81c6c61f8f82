#pragma once
// Text characters that are neither pictograms nor the content's own glyphs, drawn in the system's
// faces: the face and character set chosen for the opened content's text code and language, and one
// character at a time rendered into a 1-bit glyph of the cell. The faces are the files that stand in
// for them (platform/KelFontFaces.h), drawn through FreeType in one bit per pixel: a bitmap strike of
// exactly the font height, else the outline face. Only the wide path exists here (IsWideTextPath).

#include "libs/quormmsemu/engine/QuorEngineTables.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace quormms {

inline constexpr std::int32_t kQuorDefaultCharSet = 1;
inline constexpr char kQuorWidestFace[] = "Arial Unicode MS";

struct QuorFontChoice {
    std::string face; // empty: none
    std::int32_t charSet = kQuorDefaultCharSet;
};

// Whether a face with that character set is installed.
using QuorFacePresent = std::function<bool(const std::string& face, std::int32_t charSet)>;
bool QuorFaceInstalled(const std::string& face, std::int32_t charSet);

// language: the first byte of the content's language pair, or -1 without one.
QuorFontChoice QuorChooseWideFont(std::int32_t textCode, std::int32_t language, std::int32_t defaultCharSet,
                                  const QuorFacePresent& present = QuorFaceInstalled);

// The character set of the process's system code page (KelAnsiCharSetOf).
std::int32_t DefaultCharsetOf();

// A UTF-8 sequence packed big-endian becomes its UTF-16 value (a surrogate pair high unit first); 0
// for a sequence that is not one.
std::uint32_t QuorUtf8ToUtf16(std::uint32_t code);

// The outline renderer's font height and largest x offset for a cell.
struct QuorFontSize {
    int height = 0;
    int maxX = 0;
};
QuorFontSize QuorOutlineFontSize(int width, int height, bool widestFace);

// Bytes of a glyph of the cell: rows of ceil(w / 8) bytes, w the width, or half of it for a
// half-width character.
std::size_t QuorGlyphBytes(int width, int height, bool halfWidth);

// Renders the character (one byte, two bytes high then low, or UTF-8 bytes packed big-endian) for a
// cell of width x height (1 to 64 each). 0, or -1 when it cannot be rendered; out is cleared first and
// never holds ink outside the cell.
int RenderGlyph(const QuorFontChoice& choice, int width, int height, std::int32_t textCode,
                std::uint32_t code, bool halfWidth, std::uint8_t* out, std::size_t outSize);

// The choice the library keeps from one Open to the next, and the engine's way to it: the command
// worker changes it while the playback thread may be drawing.
class QuorSystemFont {
public:
    void SetupWideFont(std::int32_t textCode, std::int32_t language);
    QuorFontChoice Choice();
    int Render(int width, int height, std::int32_t textCode, std::uint32_t code, bool halfWidth,
               std::uint8_t* out, std::size_t outSize);
    QuorGlyphBinding Binding();

private:
    std::mutex m_lock;
    QuorFontChoice m_choice;
};

} // namespace quormms
