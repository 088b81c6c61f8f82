#pragma once
// The program's menus, bars and controls carry its own command and control ids, which lie above the
// 16-bit range the toolkit's menu items and windows check for (a limit of another platform's command
// messages; GTK has none). This drops exactly those two assertions and hands every other one to the
// handler that was installed before.

void KelInstallMenuIdAssertFilter();
