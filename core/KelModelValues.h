#pragma once
// The values of the world around the model that the program chooses once at start: the edition and the
// play mode, the code page that wins over the edition's, the language of the string table, the library
// folder of the libraries loaded at run time, the terminal
// folder and the graphics environment, the finder of a root's tempo map, the glyph table and the
// pictogram library the fonts use; and the index permutation the last document read brought along. Null pointers mean "none" or "the built-in one", as each reader says.

#include "core/KelEdition.h"
#include "core/KelPlayMode.h"
#include "resources/strings/KelStrings.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class KelDataRoot;
class KelFontGlyphTable;
class KelGraphicsEnvironment;
class KelTempoMap;
class KelTerminalDirectory;
struct KelPictogramLibrary;

using KelTempoMapFinder = KelTempoMap* (*)(const KelDataRoot* root);
// Makes a new, empty glyph table; the font manager's standard table and its clones come from it.
using KelGlyphTableFactory = std::unique_ptr<KelFontGlyphTable> (*)();

struct KelModelValues {
    std::int32_t edition = kKelEditionGeneric;
    std::int32_t playMode = kKelPlayModeTq7Emulator;
    bool developerMode = false;
    // 0: the edition's code page is the system code page.
    int codePageOverride = 0;
    KelLanguage language = KelLanguage::English;
    // Empty: none.
    std::string libraryFolder;
    const KelTerminalDirectory* terminalDirectory = nullptr;
    const KelGraphicsEnvironment* graphicsEnvironment = nullptr;
    KelTempoMapFinder tempoMapFinder = nullptr;
    KelGlyphTableFactory glyphTableFactory = nullptr;
    const KelPictogramLibrary* pictogramLibrary = nullptr;
    // -1 and -1: none.
    std::array<int, 2> indexPermutation{-1, -1};
};
