#pragma once
// The one place that knows which files stand in for the faces the terminal fonts ask for. A face name and
// character set (as a system font request gives them) become a family: bitmap faces from Debian's CJK X
// fonts at the sizes they have, and a non-antialiased outline face for every other size. The program's
// fonts and the message emulator library both read it.

#include <cstdint>
#include <functional>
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

// The code page of a family whose codes are Unicode code points.
constexpr int kKelFaceCodePageUnicode = 1200;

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

// The family of a face the message emulator library names by itself ("MS GOTHIC", "BatangChe",
// "NSimSun", "Courier New", ...; "Arial Unicode MS" is the widest installed face), compared without
// case; null for any other name.
const KelFaceFamily* KelFaceFamilyOfName(const std::string& faceName);

using KelFileExists = std::function<bool(const std::string& path)>;
bool KelFontFileExists(const std::string& path);
// A family is installed when any of its files exists.
bool KelFaceFamilyInstalled(const KelFaceFamily& family, const KelFileExists& exists = KelFontFileExists);
