/*
 * Maps a GDI character set to the font files that draw it. All four families are built together on
 * the first call of KelResolveFaceFamily, from fixed lists of bitmap strikes and one outline file
 * each, and are then handed out by const reference, so callers share them. No file is opened or
 * looked for here; the lists only name paths.
 */
#include "core/font/KelFontFaces.h"

namespace {

const char kMisc[] = "/usr/share/fonts/X11/misc/";
const char k75dpi[] = "/usr/share/fonts/X11/75dpi/";

KelFaceFamily MakeJapanese()
{
    KelFaceFamily f;
    f.codePage = 932;
    const std::string misc = kMisc;
    // These strikes are read with JIS X 0208 codes, which have no single bytes, so each size needs
    // a partner below: 12 goes with 6x12, 14 with 7x14 and 16 with 8x16.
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
        // An entry serves either double-byte or single-byte characters, so a Unicode strike that
        // covers both is listed twice.
        f.bitmaps.push_back({misc + face.file, KelFaceEncoding::Unicode, face.size, true});
        f.bitmaps.push_back({misc + face.file, KelFaceEncoding::Unicode, face.size, false});
    }
    f.outlines = {"/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc"};
    return f;
}

KelFaceFamily MakeWestern()
{
    // Copying the Japanese family keeps its outline file; with the strikes cleared below, that
    // file is all this family has, at any size.
    KelFaceFamily f = MakeJapanese();
    // Single bytes of code page 1252 are not JIS X 0201: only the outline face reads them right.
    f.codePage = 1252;
    f.bitmaps.clear();
    return f;
}

} // namespace

const KelFaceFamily& KelResolveFaceFamily(const std::string& faceName, int charSet)
{
    static const KelFaceFamily japanese = MakeJapanese();
    static const KelFaceFamily korean = MakeKorean();
    static const KelFaceFamily chinese = MakeChinese();
    static const KelFaceFamily western = MakeWestern();
    (void)faceName; // every face of a character set maps to the same family of files
    // A character set without a case of its own gets the western family, so there is no failure
    // result.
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
