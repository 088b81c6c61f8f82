/*
 * Builds the title line of the about box from edition, play mode and version, and shows it in a
 * modal dialog. The edition picks a table row and the play mode a string id in it; an id of 0
 * selects the row's fallback wording instead. KelFileVersionText is a separate helper that
 * shortens a comma-separated version to dotted form.
 */
#include "app/dialogs/KelAboutDlg.h"

#include "app/base/KelDialog.h"
#include "resources/strings/KelStrings.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <cstdio>

namespace {

struct AboutRow {
    std::int32_t edition; // 0: any other edition
    std::uint32_t ids[3]; // string of play modes 0, 1, 2; 0 where the fallback wording stands
    const char* fallback;
};

// The row with edition 0 must stay last: RowOf stops there for whatever edition it is given, so
// rows after it would not be reached.
const AboutRow kRows[] = {
    {16, {4, 14, 24}, "VOSK/Unicode Version.%s"},
    {64, {4, 14, 24}, "VOSK/Unicode Version.%s"},
    {33, {1, 11, 21}, "VOSK/ARVO Version.%s"},
    {35, {26, 0, 27}, "VOSK/ZANDREL Version.%s"},
    {48, {3, 13, 23}, "VOSK/Korean Version.%s"},
    {0, {2, 12, 22}, "VOSK/Pellinor Version.%s"},
};

const AboutRow& RowOf(std::int32_t edition)
{
    for (const AboutRow& row : kRows) {
        if (row.edition == edition || row.edition == 0) {
            return row;
        }
    }
    return kRows[std::size(kRows) - 1];
}

std::string Format(const char* format, const std::string& a)
{
    char buffer[512];
    // The format must hold exactly one %s. Results past 511 characters are cut, not overrun.
    std::snprintf(buffer, sizeof buffer, format, a.c_str());
    return buffer;
}

class KelAboutDlg : public KelDialog {
public:
    KelAboutDlg(wxWindow* parent, const std::string& title) : KelDialog(parent, 100, "About VOSK")
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticText(this, 2014, wxString::FromUTF8(title)), 0, wxALL, 16);
        top->Add(CreateButtonSizer(wxOK), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 12);
        SetSizerAndFit(top);
    }
};

} // namespace

std::string KelAboutTitle(std::int32_t editionCode, std::int32_t playMode, const std::string& version)
{
    const AboutRow& row = RowOf(editionCode);
    // Checking the mode first keeps the index inside the array. Edition 35 in mode 1 has id 0, so
    // version 1.2 gives "VOSK/ZANDREL Version.1.2".
    const std::uint32_t id = (playMode >= 0 && playMode <= 2) ? row.ids[playMode] : 0;
    if (id == 0) {
        return Format(row.fallback, version);
    }
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%s Version.%s", KelLoadString(id), version.c_str());
    return buffer;
}

// Drops everything from the third comma on, limits the rest to 7 characters, then turns each comma
// and space pair into a dot: "1, 2, 3, 4" becomes "1, 2, 3" and then "1.2.3". A comma without a
// space after it is kept.
std::string KelFileVersionText(const std::string& fileVersion)
{
    std::string text = fileVersion;
    std::size_t commas = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ',' && ++commas == 3) {
            text.resize(i);
            break;
        }
    }
    if (text.size() > 7) {
        text.resize(7);
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ',' && i + 1 < text.size() && text[i + 1] == ' ') {
            out += '.';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

void KelShowAboutBox(wxWindow* parent, std::int32_t editionCode, std::int32_t playMode, const std::string& version)
{
    KelAboutDlg dialog(parent, KelAboutTitle(editionCode, playMode, version));
    dialog.ShowModal();
}
