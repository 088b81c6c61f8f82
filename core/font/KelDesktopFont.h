#pragma once
// A desktop font as the author picks it for bitmap text (face name, character height in pixels, weight,
// italic, underline, strike-out, character set), drawn in one bit per pixel through FreeType: no glyph
// ever has a grey pixel. Texts are code points; the extent is the sum of the advances (no kerning) by the
// font's line height (ascent plus descent), as a text extent of the system measures it.

#include "core/font/KelDesktopFaces.h"
#include "core/font/KelFont.h"
#include "core/font/KelMonoGlyph.h"

#include <cstdint>
#include <string>
#include <string_view>

struct KelDesktopFontSpec {
    std::string faceName;
    int height = 12; // the character (em) height in pixels
    int weight = 0;  // 0 default, 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int charSet = 1;
};

class KelDesktopFont {
public:
    // False when the height is not positive or no face file can be opened.
    bool Create(const KelDesktopFontSpec& spec);
    bool IsCreated() const { return m_created; }

    int GetAscent() const { return m_ascent; }
    int GetLineHeight() const { return m_ascent + m_descent; }
    // The advance of one character, 0 for one no face has.
    int GetAdvance(char32_t code) const;
    KelSize GetTextExtent(std::u32string_view text) const;
    // Sets the ink pixels of the text with the top of its line at (x, y); answers the advance.
    int DrawText(std::u32string_view text, KelMonoImage& image, int x, int y) const;

private:
    KelDesktopFontSpec m_spec;
    KelDesktopFaceFile m_face;
    KelDesktopFaceFile m_fallback;
    bool m_created = false;
    int m_ascent = 0;
    int m_descent = 0;
};

// A document text (bytes of the system code page) as code points; a byte sequence that does not convert
// becomes nothing.
std::u32string KelCodePageToCodePoints(const std::string& text);
