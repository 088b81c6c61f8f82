#pragma once
// Inside graphics/gui: how its dialogs run modally and ask for files, through the tests' hooks when
// they are installed.

#include "graphics/gui/KelObjectRegistrationUi.h"

#include <string>
#include <vector>

class wxWindow;

int KelRunObjectDialog(wxDialog& dialog);
std::vector<std::string> KelChooseObjectFiles(wxWindow* parent, const KelObjectFileRequest& request);
