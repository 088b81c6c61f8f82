#pragma once
// The document-wide records the data root owns but core cannot name: each folder that defines one
// registers a factory for its slot, the root builds every registered part when it is built, and the folder
// offers a typed accessor (KelDisplayConfigOf(root) and the like). The root calls the hooks below at the
// moments its own contents change; parts run them in slot order, so a part may rely on the parts of the
// slots before it (the document font on the display configuration).

#include "core/KelDocumentSettings.h"

#include <cstddef>
#include <memory>
#include <stdexcept>

class KelDataRoot;

enum class KelRootPartId : std::size_t {
    DisplayConfig, // terminal/config
    DocumentFont,  // terminal/config: the document font and the user font
    ContentsInfo,  // content/info
    TempoMap,      // sound
    XvEvents,      // sound
    AudioWaves,    // sound
    AacData,       // sound
    Count,
};

class KelRootPart {
public:
    virtual ~KelRootPart() = default;

    // The values of a new document, from the settings.
    virtual void ResetContents(KelDataRoot& /*root*/, const KelDocumentSettings& /*settings*/) {}
    // The terminal configuration and fonts a new document starts with (after ResetContents).
    virtual void ResetTerminal(KelDataRoot& /*root*/) {}
    // Once, when the root has been built: what the edition folder keeps between runs.
    virtual void LoadTempFiles(KelDataRoot& /*root*/) {}
    // Once, when the root goes, unless a document is being opened.
    virtual void SaveTempFiles(const KelDataRoot& /*root*/) const {}
    // Before the contents are cleared, unless a document is being opened: the values the settings keep
    // for the next new document.
    virtual void StoreSettings(const KelDataRoot& /*root*/, KelStoredSettings& /*out*/) const {}
};

using KelRootPartFactory = std::unique_ptr<KelRootPart> (*)(KelDataRoot& root);

// A missing part is a start that forgot to register it: a logic error, not a state to work around.
class KelMissingRootPart : public std::logic_error {
public:
    explicit KelMissingRootPart(KelRootPartId id);
};
