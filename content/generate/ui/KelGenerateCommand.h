#pragma once
// The Generate command (32824): opens the Generate dialog of the edition over the document, and on OK
// builds the content again and writes it to the chosen path. A failed build or write says so (25048);
// a file already at the path then stays as it was, and the empty file the dialog's output test left is
// removed.

#include "content/generate/ui/KelQuorGenerateDlg.h"

#include <functional>
#include <string>

class KelDataRoot;
class wxWindow;

struct KelGenerateCommandContext {
    KelDataRoot* root = nullptr;
    std::string documentPath; // empty for a document never saved
    std::string documentTitle;
    KelGenerateEnvironment environment;
};

// Runs the dialog instead of ShowModal (tests answer it); null restores ShowModal. Returns the previous.
using KelGenerateDialogRunner = std::function<int(KelQuorGenerateDlg& dialog)>;
KelGenerateDialogRunner KelSetGenerateDialogRunner(KelGenerateDialogRunner runner);

// True when a file was written.
bool KelRunGenerateCommand(wxWindow* parent, const KelGenerateCommandContext& context);
