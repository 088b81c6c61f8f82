/*
 * Draws small tool-bar and button pictures pixel by pixel from rectangles, lines, triangles and a
 * tiny built-in font. The Canvas class holds the image, clips every drawn pixel and marks it
 * opaque. For a tool picture, KelToolArtImage starts with a clear 16 x 16 canvas, lets DrawTool
 * choose the drawing by command id and then fits the result to the asked size. For a button strip,
 * KelButtonStripImage draws four cells, each a face with a DrawTransport glyph on it, and copies
 * them side by side. Later calls paint over earlier ones, so their order matters.
 */
#include "app/bars/KelBarArt.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {

using Rgb = std::uint32_t;

// Colours are 0xRRGGBB. Besides being the outline colour, kInk tells DrawTransport that a look is
// not disabled: only a glyph drawn in kInk gets the green or red accent.
constexpr Rgb kInk = 0x202020;
constexpr Rgb kPaper = 0xFFFFFF;
constexpr Rgb kBlue = 0x1E5AA8;
constexpr Rgb kGreen = 0x2E8B3A;
constexpr Rgb kRed = 0xC03030;
constexpr Rgb kYellow = 0xE8C040;
constexpr Rgb kGrey = 0x808080;
constexpr Rgb kLight = 0xC8C8C8;

// Pixels on a whole-number grid: nothing is blended, so every edge stays one pixel sharp.
class Canvas {
public:
    // With transparent set, the pixels start at alpha 0 and only those touched by Dot become
    // visible; otherwise the whole image starts opaque in the background colour. InitAlpha has to
    // come first, because SetAlpha needs an alpha channel to write to.
    Canvas(int w, int h, Rgb background, bool transparent) : m_image(w, h)
    {
        m_image.InitAlpha();
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Put(x, y, background);
                m_image.SetAlpha(x, y, transparent ? 0 : 255);
            }
        }
    }
    // The methods that add colour all end here, so shapes may run past the edges: pixels outside
    // are dropped, not wrapped. Setting alpha to 255 also makes a pixel visible again after Erase.
    void Dot(int x, int y, Rgb c)
    {
        if (x >= 0 && y >= 0 && x < m_image.GetWidth() && y < m_image.GetHeight()) {
            Put(x, y, c);
            m_image.SetAlpha(x, y, 255);
        }
    }
    void Fill(int x, int y, int w, int h, Rgb c)
    {
        for (int j = 0; j < h; ++j) {
            for (int i = 0; i < w; ++i) {
                Dot(x + i, y + j, c);
            }
        }
    }
    // Clears only the alpha and leaves the colour in place. It checks the bounds itself, since Dot
    // would make the pixels opaque.
    void Erase(int x, int y, int w, int h)
    {
        for (int j = y; j < y + h; ++j) {
            for (int i = x; i < x + w; ++i) {
                if (i >= 0 && j >= 0 && i < m_image.GetWidth() && j < m_image.GetHeight()) {
                    m_image.SetAlpha(i, j, 0);
                }
            }
        }
    }
    void Frame(int x, int y, int w, int h, Rgb c)
    {
        Fill(x, y, w, 1, c);
        Fill(x, y + h - 1, w, 1, c);
        Fill(x, y, 1, h, c);
        Fill(x + w - 1, y, 1, h, c);
    }
    void Box(int x, int y, int w, int h, Rgb inside, Rgb edge)
    {
        Fill(x, y, w, h, inside);
        Frame(x, y, w, h, edge);
    }
    // Bresenham's line with both end points drawn. dy is kept negative, so err weighs steps in x
    // against steps in y, and one pass may take both. From (9, 1) to (12, 4), dx is 3, dy is -3
    // and err is 0 at each pass, which gives a diagonal of four pixels.
    void Line(int x0, int y0, int x1, int y1, Rgb c)
    {
        const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
        const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
        int err = dx + dy;
        for (;;) {
            Dot(x0, y0, c);
            if (x0 == x1 && y0 == y1) {
                return;
            }
            const int e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x0 += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y0 += sy;
            }
        }
    }
    // A filled triangle with its flat side at column x (height h, from top y) and its point depth columns
    // to the right (dir 1) or to the left (dir -1).
    void Arrow(int x, int y, int h, int dir, Rgb c)
    {
        // Rounding up gives the point its own column: for h 5 the depth is 3 and the columns are
        // 5, 3 and 1 pixels high. An even h ends in a column of 2 pixels, as 10 does after 10, 8,
        // 6 and 4.
        const int depth = (h + 1) / 2;
        for (int i = 0; i < depth; ++i) {
            Fill(x + dir * i, y + i, 1, h - 2 * i, c);
        }
    }
    // Letters and digits three pixels wide and five high, magnified by scale.
    void Text(int x, int y, const char* text, Rgb c, int scale = 1)
    {
        // Each letter advances by four units, three for the glyph and one for the gap. A character
        // that Glyph does not know has no bits set and leaves a blank of the same width.
        for (; *text; ++text, x += 4 * scale) {
            const std::uint16_t rows = Glyph(*text);
            for (int j = 0; j < 5; ++j) {
                for (int i = 0; i < 3; ++i) {
                    // Bit 14 is the top left pixel and bit 0 the bottom right, row by row. For '1'
                    // the top row is 010, so j 0 and i 1 shift by 13 and find the one bit set
                    // there.
                    if (rows >> (14 - (j * 3 + i)) & 1) {
                        Fill(x + i * scale, y + j * scale, scale, scale, c);
                    }
                }
            }
        }
    }
    wxImage& Image() { return m_image; }

private:
    void Put(int x, int y, Rgb c) { m_image.SetRGB(x, y, c >> 16 & 0xFF, c >> 8 & 0xFF, c & 0xFF); }
    static std::uint16_t Glyph(char ch)
    {
        switch (ch) {
        case '0':
            return 0b111'101'101'101'111;
        case '1':
            return 0b010'110'010'010'111;
        case '2':
            return 0b111'001'111'100'111;
        case '3':
            return 0b111'001'011'001'111;
        case '4':
            return 0b101'101'111'001'001;
        case 'T':
            return 0b111'010'010'010'010;
        case 'X':
            return 0b101'101'010'101'101;
        case 'V':
            return 0b101'101'101'101'010;
        case 'i':
            return 0b010'000'010'010'010;
        case 'A':
            return 0b010'101'111'101'101;
        case 'R':
            return 0b110'101'110'101'101;
        case 'S':
            return 0b111'100'111'001'111;
        default:
            return 0;
        }
    }
    wxImage m_image;
};

void Page(Canvas& c, int x, int y, int w, int h)
{
    c.Box(x, y, w, h, kPaper, kInk);
}

void Magnifier(Canvas& c, bool plus)
{
    c.Frame(2, 1, 9, 9, kInk);
    c.Fill(3, 2, 7, 7, kPaper);
    c.Fill(4, 5, 5, 1, kBlue);
    if (plus) {
        c.Fill(6, 3, 1, 5, kBlue);
    }
    for (int i = 0; i < 5; ++i) {
        c.Fill(10 + i, 10 + i, 2, 2, kInk);
    }
}

void Lines(Canvas& c, int align)
{
    const int widths[] = {12, 8, 12, 6, 10};
    for (int i = 0; i < 5; ++i) {
        const int w = widths[i];
        const int x = align < 0 ? 2 : align > 0 ? 14 - w : 8 - w / 2;
        c.Fill(x, 2 + i * 3, w, 2, kInk);
    }
}

void Picture(Canvas& c, int x, int y, int w, int h)
{
    c.Box(x, y, w, h, 0xA8D0F0, kInk);
    c.Fill(x + 1, y + h - 1 - h / 3, w - 2, h / 3, kGreen);
    c.Fill(x + w - 4, y + 2, 2, 2, kYellow);
}

void Checker(Canvas& c, int x, int y, int w, int h)
{
    c.Frame(x, y, w, h, kInk);
    for (int j = 1; j < h - 1; ++j) {
        for (int i = 1; i < w - 1; ++i) {
            // Halving both coordinates gives squares of 2 x 2 pixels. Counting starts at 1 inside
            // the frame, so the first row and column of squares are only one pixel wide.
            c.Dot(x + i, y + j, ((i / 2 + j / 2) & 1) ? kInk : kPaper);
        }
    }
}

void Phone(Canvas& c, Rgb screen)
{
    c.Box(4, 0, 8, 16, kLight, kInk);
    c.Fill(5, 2, 6, 7, screen);
    for (int j = 0; j < 2; ++j) {
        for (int i = 0; i < 3; ++i) {
            c.Dot(5 + i * 2, 11 + j * 2, kInk);
        }
    }
}

// All coordinates assume a 16 x 16 canvas; scaling is left to KelToolArtImage. Ids that share a
// picture share a case, and an unlisted id ends at the grey box of the default.
void DrawTool(Canvas& c, int id)
{
    switch (id) {
    case 57600: // New
        Page(c, 3, 1, 10, 14);
        // The folded corner.
        c.Erase(10, 1, 3, 3);
        // The fold is drawn after the erasing, because Erase has also removed the page's frame in
        // that corner; these strokes turn their pixels opaque again.
        c.Line(9, 1, 12, 4, kInk);
        c.Fill(9, 1, 1, 4, kInk);
        c.Fill(9, 4, 4, 1, kInk);
        break;
    case 57601: // Open
        c.Box(1, 4, 14, 10, kYellow, kInk);
        c.Fill(1, 3, 6, 2, kInk);
        c.Fill(3, 7, 12, 1, kInk);
        break;
    case 57603: // Save
        c.Box(1, 1, 14, 14, kBlue, kInk);
        c.Fill(4, 2, 8, 5, kPaper);
        c.Fill(5, 10, 6, 5, kLight);
        c.Fill(9, 11, 1, 3, kInk);
        break;
    case 32824: // Generate
        Phone(c, 0x80C0FF);
        c.Arrow(7, 3, 5, 1, kRed);
        break;
    case 57635: // Cut
        c.Line(4, 1, 10, 9, kInk);
        c.Line(11, 1, 5, 9, kInk);
        c.Frame(2, 9, 5, 5, kRed);
        c.Frame(9, 9, 5, 5, kRed);
        break;
    case 57634: // Copy
        Page(c, 1, 1, 9, 11);
        Page(c, 6, 4, 9, 11);
        break;
    case 57637: // Paste
        c.Box(2, 2, 11, 13, 0xB08040, kInk);
        c.Fill(5, 1, 5, 3, kInk);
        Page(c, 7, 6, 8, 9);
        break;
    case 40012: // Graphics track list edit
        c.Box(1, 1, 14, 14, kPaper, kInk);
        for (int i = 0; i < 4; ++i) {
            c.Fill(3, 3 + i * 3, 2, 2, kBlue);
            c.Fill(6, 3 + i * 3, 7, 2, kInk);
        }
        break;
    case 40379: // Object registration
    case 32857: // Image
        Picture(c, 1, 2, 14, 12);
        break;
    case 32838: // Contents information
        c.Box(2, 2, 12, 12, kBlue, kInk);
        c.Text(6, 5, "i", kPaper);
        break;
    case 32778:
        Magnifier(c, true);
        break;
    case 32779:
        Magnifier(c, false);
        break;
    case 32775: // Create block
        c.Box(1, 4, 10, 8, kYellow, kInk);
        c.Fill(12, 7, 4, 2, kGreen);
        c.Fill(13, 6, 2, 4, kGreen);
        break;
    case 32777: // Delete block
        c.Box(1, 4, 10, 8, kYellow, kInk);
        c.Line(11, 5, 15, 9, kRed);
        c.Line(15, 5, 11, 9, kRed);
        break;
    case 32782:
    case 32783:
    case 32784:
    case 32785: { // Page magnification x 1 .. x 4
        // Works only while the four ids stay consecutive: 32784 gives '1' + 2, which is '3'. The
        // trailing 0 ends the string for Text, and Glyph has shapes for the digits 0 to 4 only.
        const char digit[2] = {static_cast<char>('1' + id - 32782), 0};
        c.Line(1, 5, 5, 9, kInk);
        c.Line(5, 5, 1, 9, kInk);
        c.Text(8, 3, digit, kInk, 2);
        break;
    }
    case 40346: // RS tag line
        for (int i = 1; i < 15; i += 3) {
            c.Fill(i, 2, 2, 1, kRed);
            c.Fill(i, 13, 2, 1, kRed);
            c.Fill(2, i, 1, 2, kRed);
            c.Fill(13, i, 1, 2, kRed);
        }
        c.Text(3, 5, "RS", kInk);
        break;
    case 32846:
        Lines(c, -1);
        break;
    case 32841:
        Lines(c, 0);
        break;
    case 32842:
        Lines(c, 1);
        break;
    case 32866: // Auto layout
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                c.Box(1 + i * 8, 1 + j * 8, 6, 6, i == j ? kBlue : kPaper, kInk);
            }
        }
        break;
    case 32819: // Text
        c.Text(2, 1, "T", kInk, 3);
        break;
    case 40008: // Text block
        c.Frame(0, 0, 16, 16, kGrey);
        c.Text(2, 1, "T", kBlue, 3);
        break;
    case 40397: // Bitmap text
        Checker(c, 0, 0, 16, 16);
        c.Fill(3, 2, 10, 3, kRed);
        c.Fill(7, 2, 3, 12, kRed);
        break;
    case 32871: // Image tile
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                Picture(c, i * 8, j * 8, 8, 8);
            }
        }
        break;
    case 32870: // Bitmap
        Checker(c, 1, 1, 14, 14);
        break;
    case 32892: // Bitmap tile
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                Checker(c, i * 8, j * 8, 8, 8);
            }
        }
        break;
    case 32865: // Rectangle
        c.Box(2, 3, 12, 10, kYellow, kInk);
        break;
    case 40372: // XV
        c.Text(1, 3, "XV", kGreen, 2);
        break;
    case 40398: // Audio
        c.Fill(2, 6, 3, 4, kInk);
        c.Arrow(5, 3, 10, -1, kInk);
        c.Fill(5, 3, 1, 10, kInk);
        c.Line(8, 5, 9, 6, kBlue);
        c.Fill(10, 6, 1, 4, kBlue);
        c.Line(11, 3, 13, 5, kBlue);
        c.Fill(13, 5, 1, 6, kBlue);
        c.Line(11, 12, 13, 10, kBlue);
        break;
    case 32853: // Attribute
        Page(c, 2, 1, 12, 14);
        for (int i = 0; i < 4; ++i) {
            c.Fill(4, 3 + i * 3, 2, 2, kGreen);
            c.Fill(7, 3 + i * 3, 5, 1, kInk);
        }
        break;
    case 32848: // Split text
        c.Text(0, 3, "T", kInk, 2);
        c.Fill(7, 1, 1, 14, kRed);
        c.Text(9, 3, "T", kInk, 2);
        break;
    case 32849: // Merge text
        c.Text(1, 3, "T", kInk, 2);
        c.Text(9, 3, "T", kInk, 2);
        c.Fill(1, 14, 14, 1, kGreen);
        break;
    case 40329:
    case 40331:
    case 40332: { // Planes 0, 1, 2
        const int plane = id == 40329 ? 0 : id == 40331 ? 1 : 2;
        // Drawn from plane 2 down to plane 0, so that the lower number lies on top; the blue box
        // of plane 1 or 2 shows only where it sticks out to the right and below.
        for (int i = 2; i >= 0; --i) {
            c.Box(1 + i * 2, 1 + i * 2, 9, 9, i == plane ? kBlue : kPaper, kInk);
        }
        const char digit[2] = {static_cast<char>('0' + plane), 0};
        c.Text(12, 10, digit, kInk);
        break;
    }
    case 40366: // Open or close the emulator
        Phone(c, kGreen);
        break;
    case 32973: // Emulator window
        Phone(c, 0x80C0FF);
        c.Fill(5, 2, 6, 2, kBlue);
        break;
    case 40451: // Play information
        c.Box(1, 1, 14, 14, kYellow, kInk);
        c.Text(7, 4, "i", kInk);
        c.Fill(3, 4, 2, 7, kInk);
        c.Fill(3, 10, 3, 2, kInk);
        break;
    case 40454: // Mixer
        for (int i = 0; i < 3; ++i) {
            c.Fill(3 + i * 5, 1, 1, 14, kInk);
            c.Fill(1 + i * 5, 3 + (i * 5) % 9, 5, 3, kBlue);
        }
        break;
    default:
        c.Box(5, 5, 6, 6, kGrey, kInk);
        break;
    }
}

// The transport glyphs scale with the cell: u is one unit of a 26-pixel cell's design.
void DrawTransport(Canvas& c, int id, int cell, int shift, Rgb ink)
{
    // For a cell of 26 this gives h 9, top 8, mid 13 and depth 5; for 24 the division gives 8 and
    // the | 1 raises it to 9. shift is added to both top and mid, so a pressed glyph moves right
    // and down together.
    const int h = (cell * 9 / 26) | 1; // odd, so the points are a single pixel
    const int top = (cell - h) / 2 + shift;
    const int mid = cell / 2 + shift;
    const int depth = (h + 1) / 2;
    switch (id) {
    case kArtRewind:
        // One arrow's point follows directly on the other's flat side: with cell 26 they fill
        // columns 8 to 12 and 13 to 17, without overlap.
        c.Arrow(mid - 1, top, h, -1, ink);
        c.Arrow(mid - 1 + depth, top, h, -1, ink);
        break;
    case kArtForward:
        c.Arrow(mid - depth + 1, top, h, 1, ink);
        c.Arrow(mid + 1, top, h, 1, ink);
        break;
    case kArtRewind100:
        c.Fill(mid - depth - 1, top, 2, h, ink);
        c.Arrow(mid + depth / 2, top, h, -1, ink);
        break;
    case kArtForward100:
        c.Arrow(mid - depth / 2, top, h, 1, ink);
        c.Fill(mid + depth, top, 2, h, ink);
        break;
    case kArtPlay:
    case kArtPlaying:
        c.Arrow(mid - depth / 2, top, h, 1, id == kArtPlaying && ink == kInk ? kGreen : ink);
        break;
    case kArtPause:
        c.Fill(mid - h / 2, top, h / 3, h, ink);
        // The right bar ends where a square of side h would: for h 9 the bars fill columns 9 to 11
        // and 15 to 17 around mid 13.
        c.Fill(mid + h / 2 - h / 3 + 1, top, h / 3, h, ink);
        break;
    case kArtStop:
        c.Fill(mid - h / 2, top, h, h, ink == kInk ? kRed : ink);
        break;
    case kArtVolume: {
        const int x = cell / 4 + shift;
        c.Fill(x, mid - h / 4, h / 3, h / 2 | 1, ink);
        c.Arrow(x + h / 3 + depth - 1, top, h, -1, ink);
        c.Line(x + h / 3 + depth + 1, mid - 2, x + h / 3 + depth + 1, mid + 2, kBlue);
        c.Line(x + h / 3 + depth + 3, mid - 4, x + h / 3 + depth + 3, mid + 4, kBlue);
        break;
    }
    default:
        break;
    }
}

// Has to list the same ids as DrawTransport. An id missing here gets an empty image, and one
// listed here without a case there would get a bare button face.
bool KnownStrip(int id)
{
    switch (id) {
    case kArtRewind:
    case kArtRewind100:
    case kArtPlay:
    case kArtPlaying:
    case kArtPause:
    case kArtStop:
    case kArtForward100:
    case kArtForward:
    case kArtVolume:
        return true;
    default:
        return false;
    }
}

} // namespace

wxImage KelToolArtImage(int commandId, int size)
{
    Canvas c(16, 16, 0, true);
    DrawTool(c, commandId);
    wxImage image = c.Image();
    if (size != 16 && size > 0) {
        // Whole multiples keep every pixel square; other sizes centre the 16-pixel design.
        if (size % 16 == 0) {
            image.Rescale(size, size, wxIMAGE_QUALITY_NEAREST);
        } else {
            // For 24 the design is placed at (4, 4). Below 16 the offset is negative and the outer
            // pixels are cut off: 12 gives -2.
            image.Resize(wxSize(size, size), wxPoint((size - 16) / 2, (size - 16) / 2));
        }
    }
    return image;
}

wxBitmap KelToolArt(int commandId, int size)
{
    return wxBitmap(KelToolArtImage(commandId, size));
}

wxImage KelButtonStripImage(int bitmapId, int cell)
{
    if (!KnownStrip(bitmapId) || cell < 8) {
        return wxImage();
    }
    const Rgb mask = kArtMaskColour;
    Canvas strip(4 * cell, cell, mask, false);
    for (int look = 0; look < 4; ++look) {
        // Each look gets a canvas of its own, so a glyph that runs past the cell is clipped and
        // cannot spill into its neighbour. Colours used in a cell must differ from kArtMaskColour,
        // or those pixels would turn transparent.
        Canvas one(cell, cell, mask, false);
        const bool pressed = look == 1;
        // A raised face, pressed in for the second look, a dotted focus frame for the third.
        one.Fill(1, 1, cell - 2, cell - 2, 0xE0E0E0);
        one.Fill(0, 0, cell - 1, 1, pressed ? kGrey : kPaper);
        one.Fill(0, 0, 1, cell - 1, pressed ? kGrey : kPaper);
        // The first two edges stop one pixel short and these two run the full length, so the top
        // right and bottom left corners take the colour of the lower and right edges.
        one.Fill(0, cell - 1, cell, 1, pressed ? kPaper : kGrey);
        one.Fill(cell - 1, 0, 1, cell, pressed ? kPaper : kGrey);
        if (look == 2) {
            for (int i = 3; i < cell - 3; i += 2) {
                one.Dot(i, 3, kInk);
                one.Dot(i, cell - 4, kInk);
                one.Dot(3, i, kInk);
                one.Dot(cell - 4, i, kInk);
            }
        }
        DrawTransport(one, bitmapId, cell, pressed ? 1 : 0, look == 3 ? kGrey : kInk);
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                const wxImage& src = one.Image();
                strip.Dot(look * cell + x, y,
                          Rgb(src.GetRed(x, y)) << 16 | Rgb(src.GetGreen(x, y)) << 8 | src.GetBlue(x, y));
            }
        }
    }
    wxImage image = strip.Image();
    // The strip is transparent by colour, not by alpha, so the channel that Canvas adds is
    // dropped.
    image.ClearAlpha();
    return image;
}

wxBitmap KelButtonStrip(int bitmapId, int cell)
{
    const wxImage image = KelButtonStripImage(bitmapId, cell);
    return image.IsOk() ? wxBitmap(image) : wxBitmap();
}
