/*
 * Lists which font files serve each character set and finds the list for a face name or a
 * character set. KelFaceFamilyOfName maps a known face name to its character set and passes that
 * to KelResolveFaceFamily, which picks one of four fixed families. The lists are built once from
 * fixed paths without looking at the disk; whether a file is really there is a separate question,
 * answered by KelFaceFamilyInstalled through the test its caller passes in.
 */
#include "platform/KelFontFaces.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace {

const char kMisc[] = "/usr/share/fonts/X11/misc/";
const char k75dpi[] = "/usr/share/fonts/X11/75dpi/";

KelFaceFamily MakeJapanese()
{
    KelFaceFamily f;
    f.codePage = 932;
    const std::string misc = kMisc;
    // The pixel size is also part of the file name, so 14 gives shnmk14.pcf.gz, and a new size
    // here needs a file named that way.
    for (int size : {12, 14, 16}) {
        f.bitmaps.push_back(
            {misc + "shnmk" + std::to_string(size) + ".pcf.gz", KelFaceEncoding::Jis0208, size, true});
    }
    f.bitmaps.push_back({misc + "shnm6x12r.pcf.gz", KelFaceEncoding::Jis0201, 12, false});
    f.bitmaps.push_back({misc + "shnm7x14r.pcf.gz", KelFaceEncoding::Jis0201, 14, false});
    f.bitmaps.push_back({misc + "shnm8x16r.pcf.gz", KelFaceEncoding::Jis0201, 16, false});
    f.outlines = {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"};
    return f;
}

KelFaceFamily MakeKorean()
{
    KelFaceFamily f;
    f.codePage = 949;
    const std::string dir = k75dpi;
    for (int size : {12, 14, 16}) {
        f.bitmaps.push_back(
            {dir + "gulim" + std::to_string(size) + ".pcf.gz", KelFaceEncoding::Ksc5601, size, true});
    }
    f.outlines = {"/usr/share/fonts/truetype/baekmuk/gulim.ttf"};
    return f;
}

KelFaceFamily MakeChinese()
{
    KelFaceFamily f;
    f.codePage = 936;
    const std::string misc = kMisc;
    // The strikes' pixel sizes: 9 pt is 12 dots, 13 px 14, 11 pt 15, 12 pt 16.
    const struct {
        const char* file;
        int size;
    } faces[] = {{"wenquanyi_9pt.pcf", 12},
                 {"wenquanyi_10pt.pcf", 13},
                 {"wenquanyi_13px.pcf", 14},
                 {"wenquanyi_11pt.pcf", 15},
                 {"wenquanyi_12pt.pcf", 16}};
    for (const auto& face : faces) {
        // Each file is entered under both values of the last flag, whereas the Japanese list has
        // separate files for them: true with Jis0208, false with Jis0201.
        f.bitmaps.push_back({misc + face.file, KelFaceEncoding::Unicode, face.size, true});
        f.bitmaps.push_back({misc + face.file, KelFaceEncoding::Unicode, face.size, false});
    }
    f.outlines = {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"};
    return f;
}

KelFaceFamily MakeWestern()
{
    // Only the outline list survives from the Japanese family, so a change to the outlines there
    // changes the Western family too.
    KelFaceFamily f = MakeJapanese();
    // Single bytes of code page 1252 are not JIS X 0201: only the outline face reads them right.
    f.codePage = 1252;
    f.bitmaps.clear();
    return f;
}

// The outline faces by what they cover: CJK ideographs, kana, Hangul and Latin first.
KelFaceFamily MakeWidest()
{
    KelFaceFamily f;
    f.codePage = kKelFaceCodePageUnicode;
    f.outlines = {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
                  "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                  "/usr/share/fonts/truetype/baekmuk/gulim.ttf"};
    return f;
}

// Compares without regard to case. Both ends are given to std::equal, so the lengths must match as
// well and "SimHei" does not match "SimHei2". The unsigned char parameters matter because tolower
// is undefined for negative values, which bytes from 0x80 up could otherwise become.
bool SameName(const char* a, const std::string& b)
{
    return std::equal(b.begin(), b.end(), a, a + std::char_traits<char>::length(a),
                      [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

} // namespace

// Answers null for a name it does not know, unlike KelResolveFaceFamily, which falls back to the
// Western family. The pointer refers to a static object, so callers may keep it and must not free
// it.
const KelFaceFamily* KelFaceFamilyOfName(const std::string& faceName)
{
    static const KelFaceFamily widest = MakeWidest();
    const struct {
        const char* name;
        int charSet;
    } names[] = {{"MS GOTHIC", kKelCharSetShiftJis},
                 {"MS MINCHO", kKelCharSetShiftJis},
                 {"BatangChe", kKelCharSetHangul},
                 {"DotumChe", kKelCharSetHangul},
                 {"NSimSun", kKelCharSetGb2312},
                 {"SimHei", kKelCharSetGb2312},
                 {"Courier New", 0}};
    for (const auto& n : names) {
        if (SameName(n.name, faceName)) {
            // "Courier New" carries character set 0, which has no case of its own in
            // KelResolveFaceFamily and so ends at the Western family.
            return &KelResolveFaceFamily(faceName, n.charSet);
        }
    }
    return SameName("Arial Unicode MS", faceName) ? &widest : nullptr;
}

bool KelFontFileExists(const std::string& path)
{
    // Asks for read permission, so a file that is present but unreadable counts as missing.
    return ::access(path.c_str(), R_OK) == 0;
}

bool KelFaceFamilyInstalled(const KelFaceFamily& family, const KelFileExists& exists)
{
    // One file that passes the test is enough, and the search stops there; a family without files
    // counts as not installed.
    return std::any_of(family.outlines.begin(), family.outlines.end(), exists) ||
           std::any_of(family.bitmaps.begin(), family.bitmaps.end(),
                       [&](const KelFaceFile& file) { return exists(file.path); });
}

const KelFaceFamily& KelResolveFaceFamily(const std::string& faceName, int charSet)
{
    // All four families are built on the first call, whichever is asked for, and C++ makes that
    // initialisation safe between threads. The returned reference stays valid until the process
    // exits.
    static const KelFaceFamily japanese = MakeJapanese();
    static const KelFaceFamily korean = MakeKorean();
    static const KelFaceFamily chinese = MakeChinese();
    static const KelFaceFamily western = MakeWestern();
    (void)faceName; // every face of a character set maps to the same family of files
    switch (charSet) {
    case kKelCharSetShiftJis:
        return japanese;
    case kKelCharSetHangul:
        return korean;
    case kKelCharSetGb2312:
        return chinese;
    default:
        return western;
    }
}
