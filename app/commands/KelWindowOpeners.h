#pragma once
// The windows that the main frame's commands open but that other folders build (editor frames,
// modeless windows, dialogs). Each registers an opener under its command id once at start, from the
// application's shell; until one is registered the command is "not built yet" and grey. The frame
// keeps what an opener returns: one window per command (a second open destroys the first one; the
// user-font editor is activated instead; a modeless window is shown and raised while it exists).
//
//     KelWindowOpeners::Register(kCmdFileInformation, [](const KelWindowOpenContext& c) -> wxWindow* {
//         return new KelFileInfoDlg(c.frame, *c.root);
//     });
//
// An opener of a modal dialog runs it and returns null.

#include <functional>

class KelDataRoot;
class wxWindow;

struct KelWindowOpenContext {
    wxWindow* frame = nullptr;
    KelDataRoot* root = nullptr; // the active document's; null without one
    int editionCode = 16;
    int playMode = 0;
};

using KelWindowOpener = std::function<wxWindow*(const KelWindowOpenContext&)>;

namespace KelWindowOpeners {

// Replaces an opener already registered under the id; a null opener unregisters.
void Register(int commandId, KelWindowOpener opener);
void Unregister(int commandId);
bool IsRegistered(int commandId);
// Null when none is registered.
const KelWindowOpener* Find(int commandId);

} // namespace KelWindowOpeners
