#pragma once
// The one place that knows which files stand in for the faces the terminal fonts ask for. A face name and
// character set (as a system font request gives them) become a family: bitmap faces from Debian's CJK X
// fonts at the sizes they have, and a non-antialiased outline face for every other size.

#include <cstdint>
#include <string>
#include <vector>

enum class KelFaceEncoding {
    Unicode, // the face has a Unicode character map
    Jis0208, // raw JIS X 0208 codes (0x2422)
    Jis0201, // raw single bytes (ASCII and half-width katakana)
    Ksc5601, // raw KS X 1001 codes (EUC-KR minus 0x8080)
};

struct KelFaceFile {
    std::string path;
    KelFaceEncoding encoding = KelFaceEncoding::Unicode;
    int pixelSize = 0;      // the strike of a bitmap face; 0 for an outline face
    bool doubleByte = true; // bitmap faces serve either double-byte or single-byte characters
};

struct KelFaceFamily {
    int codePage = 1252; // how the program's codes of this family are to be read
    std::vector<KelFaceFile> bitmaps;
    std::vector<std::string> outlines; // tried in order
};

// GDI character sets the fonts are created with.
constexpr int kKelCharSetShiftJis = 128;
constexpr int kKelCharSetHangul = 129;
constexpr int kKelCharSetGb2312 = 134;

// The family of a requested face: the Shift-JIS face (string 40360) and any other name in character set
// 128 are Japanese; "MS Sans Serif" in 129 Korean and in 134 Chinese; an empty name follows the set.
const KelFaceFamily& KelResolveFaceFamily(const std::string& faceName, int charSet);
