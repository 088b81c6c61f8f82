#pragma once
// What every page builds its dialog with: texts from the string table, the group box with label and
// field rows, and the message shown when a field cannot be read as a number.

#include <wx/string.h>

#include <cstdint>

class wxCheckBox;
class wxFlexGridSizer;
class wxSizer;
class wxStaticBoxSizer;
class wxWindow;

wxString KelPageText(std::uint32_t id);

// A group box captioned from the string table, vertical.
wxStaticBoxSizer* KelMakePageGroup(wxWindow* panel, std::uint32_t labelId);
// Two columns: the labels and their fields.
wxFlexGridSizer* KelMakeFieldGrid();
void KelAddFieldRow(wxWindow* panel, wxFlexGridSizer* grid, std::uint32_t labelId, wxSizer* field);
void KelAddFieldRow(wxWindow* panel, wxFlexGridSizer* grid, std::uint32_t labelId, wxWindow* field);
// A check box; `threeState` lets the user click it through unchecked, checked and undecided.
wxCheckBox* KelMakePageCheck(wxWindow* panel, int id, std::uint32_t labelId, bool threeState = false);

// Three-state boxes as the pages hold them: 0 off, 1 on, 2 undecided.
int KelGetCheckState(const wxCheckBox* box);
void KelSetCheckState(wxCheckBox* box, int state);

// A field that holds something other than a whole number from 0 to `maximum`: the message, the focus
// back on the field; the page then refuses to be left.
void KelShowNumberMessage(wxWindow* field, std::uint32_t maximum);
