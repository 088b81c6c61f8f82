/*
 * Moves values between controls and KelMixValue, where an emptied field or the list's final entry
 * stands for an undecided value.
 */
#include "pages/KelMixValues.h"

#include "app/controls/KelNumEdit.h"
#include "app/controls/KelTimeField.h"
#include "pages/KelPageText.h"

#include <wx/choice.h>

namespace {

constexpr std::uint32_t kNotDefined = 25047;

} // namespace

void KelShowMixValue(KelTimeField& field, const KelMixValue<std::uint32_t>& value)
{
    if (value.decided) {
        field.SetValue(value.value);
    } else {
        field.Clear();
    }
}

bool KelReadMixValue(KelTimeField& field, KelMixValue<std::uint32_t>& value, bool quiet)
{
    if (field.IsEmpty()) {
        // Clearing the flag alone keeps the earlier number in value.value, so callers must test
        // decided before using it.
        value.decided = false;
        return true;
    }
    std::uint32_t read = 0;
    if (!field.Read(read)) {
        if (!quiet) {
            KelShowNumberMessage(field.GetEdit(), field.GetMaximum());
        }
        // Unreadable text leaves the value and its flag as they were.
        return false;
    }
    value.value = read;
    value.decided = true;
    return true;
}

void KelAppendNotDefined(wxChoice* list)
{
    list->Append(KelPageText(kNotDefined));
}

void KelShowMixChoice(wxChoice* list, const KelMixValue<int>& value)
{
    const int last = static_cast<int>(list->GetCount()) - 1;
    // With four entries last is 3: a decided 2 selects entry 2, while 3, -1 or an undecided value
    // selects entry 3.
    list->SetSelection(value.decided && value.value >= 0 && value.value < last ? value.value : last);
}

void KelReadMixChoice(const wxChoice* list, KelMixValue<int>& value)
{
    const int selection = list->GetSelection();
    const int last = static_cast<int>(list->GetCount()) - 1;
    value.decided = selection != wxNOT_FOUND && selection != last;
    if (value.decided) {
        value.value = selection;
    }
}
