#pragma once
// The AAC Information dialog (2053), modal: the document's AAC data as a property list and its preview
// through an emulator library of the dialog's own, held while the dialog is the active window.
//
// The library comes through KelAacPreviewLibrary so that tests can watch the calls; the program's is
// the emulator library of the play mode. Tests install a hook that runs the dialog in place of
// ShowModal.

#include "platform/emustub/TqpiApi.h"

#include <cstdint>
#include <functional>
#include <memory>

class KelDataRoot;
class wxDialog;
class wxWindow;

class KelAacPreviewLibrary {
public:
    virtual ~KelAacPreviewLibrary() = default;
    virtual bool Load() = 0;
    virtual void Free() = 0;
    virtual std::int32_t EmuInitialize(const void* record) = 0;
    virtual std::int32_t EmuTerminate() = 0;
    virtual std::int32_t Initialize() = 0;
    virtual std::int32_t Terminate() = 0;
    virtual std::int32_t DeviceControlEx(std::int32_t code, std::int32_t index, void* data) = 0;
    virtual std::int32_t MelodyLoad(const void* data, std::int32_t size, std::int32_t kind,
                                    std::int32_t reserved) = 0;
    virtual std::int32_t MelodyUnload(std::int32_t handle) = 0;
    virtual std::int32_t MelodyOpenArgInit(TqpiOpenArg* record) = 0;
    virtual std::int32_t MelodyOpen(std::int32_t handle, const TqpiOpenArg* record) = 0;
    virtual std::int32_t MelodyClose(std::int32_t handle) = 0;
    virtual std::int32_t MelodyStandby(std::int32_t handle, std::int32_t mode, std::int32_t position) = 0;
    virtual std::int32_t MelodyStart(std::int32_t handle) = 0;
    virtual std::int32_t MelodyStop(std::int32_t handle) = 0;
    virtual std::int32_t MelodyControl(std::int32_t handle, std::int32_t code, void* data) = 0;
};

// The emulator library of the current play mode.
std::unique_ptr<KelAacPreviewLibrary> KelMakeEmulatorPreviewLibrary();

struct KelAacInfoRequest {
    wxWindow* parent = nullptr;
    KelDataRoot* root = nullptr;
    std::int32_t playMode = 0;
    // The main frame's emulator volume, 0..127.
    int volume = 127;
    // Stops the document's own playback and closes the emulator windows, so that only the dialog uses
    // the library.
    std::function<void()> releaseDocumentPlayer;
    // Null: the emulator library of the play mode.
    std::function<std::unique_ptr<KelAacPreviewLibrary>()> makeLibrary;
};

void KelShowAacInformation(const KelAacInfoRequest& request);

using KelAacModalHook = std::function<int(wxDialog& dialog)>;
KelAacModalHook KelSetAacModalHook(KelAacModalHook hook);

namespace KelAacInfoIds {
constexpr int kDialog = 2053;
constexpr int kName = 3750;
constexpr int kList = 3751;
constexpr int kPlay = 3749;
constexpr int kVolume = 3753;
} // namespace KelAacInfoIds
