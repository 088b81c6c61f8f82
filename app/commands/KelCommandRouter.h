#pragma once
// Routes a window's command events (menu items, tool-bar buttons, dialog-bar buttons and check boxes)
// and update-UI events to the rows of a command table. A row that is not built, or any row while there
// is no context, is grey and runs nothing; a built row runs only while its rule enables it, so a stale
// button or an accelerator cannot start what the menu would refuse.

class KelCommandContext;
class KelCommandTable;
class wxWindow;

void KelRouteCommands(wxWindow& window, const KelCommandTable& table, KelCommandContext* context);
