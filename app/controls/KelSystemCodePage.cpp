/*
 * Answers which code page the current edition uses, which bytes start a two-byte character in it,
 * and how its bytes become window text.
 */
#include "app/controls/KelSystemCodePage.h"

#include "core/KelEdition.h"

#include <wx/strconv.h>

int KelSystemCodePage()
{
    return KelEditionCodePage(KelGetCurrentEdition());
}

bool KelIsLeadByte(int codePage, unsigned char byte)
{
    switch (codePage) {
    case 932:
        return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
        return byte >= 0x81 && byte <= 0xFE;
    default:
        return false;
    }
}

wxString KelCodePageToWx(const std::string& bytes, int codePage)
{
    const char* name = nullptr;
    switch (codePage) {
    case 932:
        name = "CP932";
        break;
    case 936:
        name = "GBK";
        break;
    case 949:
        name = "CP949";
        break;
    default:
        name = "CP1252";
        break;
    }
    wxCSConv conv(name);
    if (conv.IsOk()) {
        const wxString text(bytes.data(), conv, bytes.size());
        // An empty result from bytes that were not empty means the conversion failed, so it falls
        // through to the last line, which turns each byte into the character of the same value.
        if (!text.empty() || bytes.empty()) {
            return text;
        }
    }
    return wxString::From8BitData(bytes.data(), bytes.size());
}
