#pragma once
// The program's menus carry its own command ids, which lie above the 16-bit range the toolkit's menu
// items check for (a limit of another platform's command messages; GTK has none). This drops exactly
// that assertion and hands every other one to the handler that was installed before.

void KelInstallMenuIdAssertFilter();
