#pragma once
// The outside face of the voice-script library: six C exports and the script record that crosses from
// the program. The record passes only in memory, so its cells are named fields of native sizes; the
// result cells point into the library's own storage until the next call into the library.

#include <cstdint>

extern "C" {

struct XvsScriptRecord {
    std::int32_t languageCode;   // 0x2000000 kana, 0x3000000 Korean, 0x4000000 romaji, 0x5000000 Chinese
    const char* scriptText;      // header and text, zero-terminated
    std::int32_t scriptLength;   // not read by the library: it measures the text itself
    const char* name;            // zero-terminated (edit dialog)
    std::int32_t nameLength;     // not read
    const char* filePath;        // zero-terminated, or null
    std::intptr_t reserved;
    const char* resultText;
    std::int32_t resultLength;
    const char* resultName;
    std::int32_t resultNameLength;
    const char* resultPath;
    std::int32_t resultPathLength;
};

typedef void* (*XvdGetDlgObjFn)();
typedef void (*XvdGetDlgDataFn)(std::int32_t* unchanged, const char** text, const char** path,
                                std::int32_t* voiceIndex, std::int32_t* volume, std::int32_t* limits);
typedef std::int32_t (*XvdOpenDlgFn)(std::int32_t unchanged, const char* text, const char* path,
                                     const char* emulatorPath, std::int32_t volume, std::int32_t languageCode,
                                     std::int32_t imeOpen);
typedef std::int32_t (*XvdCtrlScriptEditDlgFn)(XvsScriptRecord* record, const void* voiceData,
                                               std::int32_t voiceDataSize, const char* emulatorPath,
                                               std::int32_t deviceType, std::int32_t generation);
typedef std::int32_t (*XvdCtrlXVScriptFn)(XvsScriptRecord* record, std::int32_t operation,
                                          std::int32_t* parameter);
typedef std::int32_t (*XvdCntXVScriptFn)(XvsScriptRecord* record);

} // extern "C"

// Language codes and the parts of a mode word.
inline constexpr std::int32_t kXvsLanguageKana = 0x2000000;
inline constexpr std::int32_t kXvsLanguageKorean = 0x3000000;
inline constexpr std::int32_t kXvsLanguageRomaji = 0x4000000;
inline constexpr std::int32_t kXvsLanguageChinese = 0x5000000;
inline constexpr std::int32_t kXvsExtendedSyntax = 0x100000;
inline constexpr std::uint32_t kXvsKindZu5 = 0x50000000;
inline constexpr std::uint32_t kXvsKindTq7 = 0x70000000;

// Results of the dialog exports.
inline constexpr std::int32_t kXvsDialogOk = 1;
inline constexpr std::int32_t kXvsDialogCancel = 2;
