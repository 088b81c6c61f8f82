/*
 * Turns a face name, character set, weight and slant into a font file path, using a fixed table
 * and no file access. A name is looked up without regard to case; when no row has it, the
 * character set picks a default name, which is looked up in its turn. FileOf then joins folder and
 * file name and tells whether the slant has to be made by shearing. Whether the file exists shows
 * only when it is opened.
 */
#include "core/font/KelDesktopFaces.h"

#include "platform/KelFontFaces.h"

#include <algorithm>
#include <cctype>

namespace {

const char kNoto[] = "/usr/share/fonts/opentype/noto/";
const char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/";

constexpr int kCharSetChineseBig5 = 136;

struct FaceRow {
    const char* name;
    const char* regular; // file names in their folder
    const char* bold;
    // A row that has an italic file needs a boldItalic file too, because FileOf tests only this
    // field before using either.
    const char* italic; // null: sheared
    const char* boldItalic;
    bool noto; // a collection in the Noto folder, picked by family name
};

// The row order is the order of the offered list. CJK rows share their files, so for them the name
// must equal the family name inside the collection: it alone tells the rows apart.
constexpr FaceRow kFaces[] = {
    {"Noto Sans CJK JP", "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc", nullptr, nullptr, true},
    {"Noto Sans CJK KR", "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc", nullptr, nullptr, true},
    {"Noto Sans CJK SC", "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc", nullptr, nullptr, true},
    {"Noto Sans CJK TC", "NotoSansCJK-Regular.ttc", "NotoSansCJK-Bold.ttc", nullptr, nullptr, true},
    {"Noto Serif CJK JP", "NotoSerifCJK-Regular.ttc", "NotoSerifCJK-Bold.ttc", nullptr, nullptr, true},
    {"Noto Serif CJK KR", "NotoSerifCJK-Regular.ttc", "NotoSerifCJK-Bold.ttc", nullptr, nullptr, true},
    {"Noto Serif CJK SC", "NotoSerifCJK-Regular.ttc", "NotoSerifCJK-Bold.ttc", nullptr, nullptr, true},
    {"Noto Serif CJK TC", "NotoSerifCJK-Regular.ttc", "NotoSerifCJK-Bold.ttc", nullptr, nullptr, true},
    {"DejaVu Sans", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf",
     "DejaVuSans-BoldOblique.ttf", false},
    {"DejaVu Sans Condensed", "DejaVuSansCondensed.ttf", "DejaVuSansCondensed-Bold.ttf",
     "DejaVuSansCondensed-Oblique.ttf", "DejaVuSansCondensed-BoldOblique.ttf", false},
    {"DejaVu Sans Mono", "DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
     "DejaVuSansMono-BoldOblique.ttf", false},
    {"DejaVu Serif", "DejaVuSerif.ttf", "DejaVuSerif-Bold.ttf", "DejaVuSerif-Italic.ttf",
     "DejaVuSerif-BoldItalic.ttf", false},
};

std::string Lower(const std::string& text)
{
    std::string out = text;
    // The parameter is unsigned because std::tolower is undefined for negative values other than
    // EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

const FaceRow* FindRow(const std::string& faceName)
{
    const std::string wanted = Lower(faceName);
    for (const FaceRow& row : kFaces) {
        if (Lower(row.name) == wanted) {
            return &row;
        }
    }
    return nullptr;
}

// Each name here must match a row of kFaces, since callers use the found row without a null test.
const char* DefaultName(int charSet)
{
    switch (charSet) {
    case kKelCharSetShiftJis:
        return "Noto Sans CJK JP";
    case kKelCharSetHangul:
        return "Noto Sans CJK KR";
    case kKelCharSetGb2312:
        return "Noto Sans CJK SC";
    case kCharSetChineseBig5:
        return "Noto Sans CJK TC";
    default:
        return "DejaVu Sans";
    }
}

KelDesktopFaceFile FileOf(const FaceRow& row, bool bold, bool italic)
{
    KelDesktopFaceFile file;
    const char* name = row.regular;
    // Bold italic DejaVu Serif gives DejaVuSerif-BoldItalic.ttf with no shear; bold italic Noto
    // Sans CJK JP gives NotoSansCJK-Bold.ttc with synthesizeItalic set.
    if (italic && row.italic) {
        name = bold ? row.boldItalic : row.italic;
    } else {
        name = bold ? row.bold : row.regular;
        file.synthesizeItalic = italic;
    }
    file.path = std::string(row.noto ? kNoto : kDejaVu) + name;
    file.family = row.noto ? row.name : "";
    return file;
}

} // namespace

const std::vector<std::string>& KelDesktopFaceNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const FaceRow& row : kFaces) {
            list.emplace_back(row.name);
        }
        return list;
    }();
    return names;
}

std::string KelDesktopFaceNameOf(const std::string& faceName, int charSet)
{
    const FaceRow* row = FindRow(faceName);
    // A match answers the table's spelling: "dejavu sans" becomes "DejaVu Sans".
    return row ? row->name : DefaultName(charSet);
}

KelDesktopFaceFile KelResolveDesktopFace(const std::string& faceName, int charSet, bool bold, bool italic)
{
    const FaceRow* row = FindRow(faceName);
    if (!row) {
        row = FindRow(DefaultName(charSet));
    }
    return FileOf(*row, bold, italic);
}

KelDesktopFaceFile KelDesktopFallbackFace(int charSet, bool bold)
{
    // Western sets still fall back to a CJK face: it carries the most characters.
    const char* name = DefaultName(charSet);
    // The result is upright; a caller that wants a slanted fallback sets synthesizeItalic itself.
    return FileOf(*FindRow(Lower(name) == "dejavu sans" ? "Noto Sans CJK JP" : name), bold, false);
}
