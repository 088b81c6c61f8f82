#pragma once
// The program's string table: every message, caption and marker text by numeric id, in English and
// Japanese. Texts are UTF-8 here; windows convert them to wxString, the model converts them to the
// system code page where a text goes into the document (KelLoadStringAnsi in core).
//
// Each subsystem keeps its own rows in a file of its own (KelStringTable<Subsystem>.cpp) and lists the
// chunk once in KelStringTable.cpp.

#include <cstdint>
#include <string>
#include <vector>

enum class KelLanguage : std::uint16_t {
    English = 1033,
    Japanese = 1041,
};

// The language every lookup uses; chosen at start by setting or locale and installed by the model
// registry. English by default.
void KelInstallStringLanguage(KelLanguage language);
KelLanguage KelGetStringLanguage();

// The text of `id` in the current language; a missing Japanese text falls back to English, a missing id
// gives the empty string. The pointer stays valid for the life of the program.
const char* KelLoadString(std::uint32_t id);
const char* KelLoadString(std::uint32_t id, KelLanguage language);
bool KelHasString(std::uint32_t id);
// Ids that two rows of the table share (a mistake: one of the texts would be unreachable).
std::vector<std::uint32_t> KelDuplicateStringIds();

// printf-style formatting of a table text ("No more %s tracks can be created. ").
std::string KelFormatString(std::uint32_t id, ...);
