/*
 * Connects a window's events to a command table. For each row it binds the id range to two
 * handlers, one that runs the command and one that updates its grey state and tick. Both look the
 * row up again by the event's id, so one handler serves a whole range.
 */
#include "app/commands/KelCommandRouter.h"

#include "app/commands/KelCommandTable.h"

#include <wx/window.h>

// The handlers keep the addresses of the table and the context, so both must outlive the window's
// bindings. Rows added to the table after this call get no binding.
void KelRouteCommands(wxWindow& window, const KelCommandTable& table, KelCommandContext* context)
{
    const auto run = [rows = &table, context](wxCommandEvent& event) {
        const KelCommand* row = rows->Find(event.GetId());
        // Skipping lets another handler have the event. A built but disabled row does not skip, so
        // its event ends here.
        if (!row || !row->IsBuilt() || !context) {
            event.Skip();
            return;
        }
        if (row->IsEnabled(*context)) {
            row->Run(*context, event.GetId());
        }
    };
    const auto update = [rows = &table, context](wxUpdateUIEvent& event) {
        const KelCommand* row = rows->Find(event.GetId());
        if (!row) {
            event.Skip();
            return;
        }
        // Tests the context first, because the rule below dereferences it.
        const bool built = context && row->IsBuilt();
        event.Enable(built && row->IsEnabled(*context));
        // A row without its work leaves the tick alone: a bar's check box keeps what the bar shows.
        if (built && row->IsCheckItem()) {
            event.Check(row->IsChecked(*context));
        }
    };
    for (const auto& row : table.Rows()) {
        const int first = row->GetId();
        const int last = row->GetLastId();
        window.Bind(wxEVT_MENU, run, first, last);
        window.Bind(wxEVT_BUTTON, run, first, last);
        window.Bind(wxEVT_CHECKBOX, run, first, last);
        window.Bind(wxEVT_UPDATE_UI, update, first, last);
    }
}
