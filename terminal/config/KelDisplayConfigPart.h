#pragma once
// The document's terminal configuration and its document font, as parts of the data root. A new
// document takes the first terminal of the program's list (the built-in default without one), then what
// dispconf.tmp of the edition folder kept; the document font (kind 2) follows the configuration's default
// font group, and the user-font codes of the standard table start blank unless userfont.tmp holds them.
// Every failure of a temporary file is ignored.

#include <cstdint>

class KelDataRoot;
class KelDisplayConfig;
class KelFont;
class KelModelRegistry;

KelDisplayConfig& KelDisplayConfigOf(const KelDataRoot& root);
// Takes a new display configuration into the document and refreshes the views.
void KelApplyDisplayConfig(KelDataRoot& root, const KelDisplayConfig& config);

// Null while the program has no font manager.
KelFont* KelDocumentFontOf(const KelDataRoot& root);
// Makes the document font anew from the display configuration.
void KelUpdateDocumentFont(KelDataRoot& root);
// The document font anew, then blank user-font codes; false without a standard font table.
bool KelResetUserFont(KelDataRoot& root);
void KelLoadUserFontTemp(KelDataRoot& root);
void KelSaveUserFontTemp(const KelDataRoot& root);

// Registers both parts.
void KelRegisterTerminalConfigParts(KelModelRegistry& registry);
