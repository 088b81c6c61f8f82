#pragma once
// The stand-in for a system font of the terminal glyphs: a face and character set at a height and an
// average character width, as a font request names them, drawn without antialiasing. Each character
// is taken from the family's bitmap face of exactly that height when there is one, else from the outline
// face rendered in one bit per pixel, so no glyph ever has grey pixels.

#include "platform/KelFontFaces.h"
#include "core/font/KelMonoGlyph.h"

#include <memory>
#include <string>

class KelSystemFont {
public:
    // height: the character height in pixels (a negative request height); averageWidth 0 keeps the
    // face's proportions. False when no face file of the family can be opened.
    bool Create(int height, int averageWidth, int charSet, const std::string& faceName);
    bool IsCreated() const { return m_family != nullptr; }
    int GetHeight() const { return m_height; }
    int GetAverageWidth() const { return m_averageWidth; }

    // Draws the character (single byte, or two bytes high then low, of the family's code page) with the
    // top of its cell at (x, y), setting ink pixels of the image. False when no face has the character.
    bool DrawChar(std::uint32_t code, KelMonoImage& image, int x, int y) const;

private:
    const KelFaceFamily* m_family = nullptr;
    int m_height = 0;
    int m_averageWidth = 0;
};
