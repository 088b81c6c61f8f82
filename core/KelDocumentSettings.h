#pragma once
// The settings a new document starts from, as typed values: the "Contents Info" values of the contents
// information and the quantize values of "Main Window". The document environment reads them as a whole
// and takes the contents information's back when a document's contents are cleared; the INI keys they
// are kept under are known only to KelDocumentSettings.cpp.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class KelDocumentEnvironment;

struct KelContentsInfoSettings {
    std::int32_t charCode = -1;
    std::int32_t copyStatus = 253;
    std::int32_t editStatus = 248;
    std::int32_t dataType = 2;
    std::string carrier;
    std::string copyright;
    std::string vendor;
    std::string managerGroup;
    std::string manageInfo;
    // Left, top, right, bottom; none when the settings hold no rectangle (the edition's default is used).
    std::optional<std::array<std::int32_t, 4>> originRect;
    std::int32_t originFlags = 10;
    std::int32_t originEnabled = 0;
};

struct KelQuantizeSettings {
    std::int32_t time = 1;
    std::int32_t meter = 0;
};

struct KelDocumentSettings {
    KelContentsInfoSettings contentsInfo;
    KelQuantizeSettings quantize;
};

// What the parts of a document hand back when its contents are cleared; a value is written only when a
// part gave it.
struct KelStoredSettings {
    std::optional<KelContentsInfoSettings> contentsInfo;
};

// Through the environment's INI accessors.
KelDocumentSettings KelReadDocumentSettings(const KelDocumentEnvironment& environment);
void KelWriteStoredSettings(KelDocumentEnvironment& environment, const KelStoredSettings& stored);
