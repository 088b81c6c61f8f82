#pragma once
// How often the desktop's clipboard changed hands since the program started: the update handlers read
// the clipboard's formats and data again only when this count moved.

unsigned long KelClipboardChangeCount();
