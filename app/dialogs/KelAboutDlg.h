#pragma once
// The About box and its title, which names the edition and the play mode.

#include <cstdint>
#include <string>

class wxWindow;

// "%s Version.%s" with the edition's string for the play mode, or the edition's own wording for
// another play mode; UTF-8.
std::string KelAboutTitle(std::int32_t editionCode, std::int32_t playMode, const std::string& version);
// The version text of a file version "7, 5, 1, 0": cut at the third comma, at most 7 characters,
// ", " becoming "." ("7.5.1").
std::string KelFileVersionText(const std::string& fileVersion);

// Runs the About box (dialog 100, title in static 2014) modally.
void KelShowAboutBox(wxWindow* parent, std::int32_t editionCode, std::int32_t playMode,
                     const std::string& version);
