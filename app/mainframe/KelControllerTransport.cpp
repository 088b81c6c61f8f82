/*
 * Lets the main frame drive the emulator controller through the general transport interface.
 * State, position, volume and device questions go to the controller's player, while windows,
 * content and the play commands go to the controller itself. The adapter holds no state but the
 * reference; it turns int flags into bools, guards terminal look-ups against null entries and
 * limits seek positions to 32 bits.
 */
#include "app/mainframe/KelTransportDriver.h"

#include "terminal/emulator/KelEmulatorController.h"

#include <algorithm>

namespace {

class KelControllerTransport final : public KelTransportDriver {
public:
    explicit KelControllerTransport(KelEmulatorController& controller) : m_controller(controller) {}

    int GetPlayState() const override { return m_controller.GetPlayer().GetPlayState(); }
    bool IsBusy() const override { return m_controller.GetPlayer().IsBusy(); }
    std::int64_t GetPosition() const override { return m_controller.GetPlayer().GetPosition(); }
    std::int32_t QueryDeviceType() override { return m_controller.GetPlayer().QueryDeviceType(); }
    void SetVolume(int volume) override { m_controller.GetPlayer().SetVolume(volume); }
    void InvalidateContent() override { m_controller.GetPlayer().InvalidateContent(); }

    // The root argument is not used; the controller knows the root from SetDataRoot.
    void RescanTerminalFiles(KelDataRoot*) override { m_controller.RescanTerminalFiles(); }
    int CountTerminals() const override { return m_controller.CountTerminals(); }
    // An index without an entry gives an empty path, so a search through the presets does not
    // match it, as ReadPresetFiles returns no empty names.
    std::string GetTerminalPath(int i) const override
    {
        const auto* entry = m_controller.GetTerminalAt(i);
        return entry ? entry->path : std::string();
    }
    bool IsWindowVisible(int i) const override
    {
        const auto* entry = m_controller.GetTerminalAt(i);
        return entry && entry->IsWindowShown();
    }
    void OpenEmulatorWindow(int i, int flag) override
    {
        // An index without an entry is passed over silently, so callers have to check afterwards
        // whether a window is open.
        if (auto* entry = m_controller.GetTerminalAt(i))
            m_controller.OpenEmulatorWindow(entry, flag != 0);
    }
    void CloseEmulatorWindow(int i) override { m_controller.CloseWindowAt(i); }
    void DestroyEmulatorWindow(int i) override { m_controller.DestroyWindowAt(i); }
    int CountOpenWindows() const override { return m_controller.CountOpenWindows(); }
    bool IsEmulatorOpen() const override { return m_controller.IsEmulatorOpen(); }
    void LoadSettings() override { m_controller.LoadSettings(); }

    void SetDataRoot(KelDataRoot* root) override { m_controller.SetDataRoot(root); }
    bool Reload() override { return m_controller.Reload(); }
    void Play() override { m_controller.Play(); }
    void Pause() override { m_controller.Pause(); }
    void Stop() override { m_controller.Stop(); }
    void StopPlaying() override { m_controller.StopPlaying(); }
    void CloseHiddenWindows() override { m_controller.CloseHiddenWindows(); }
    int SeekTo(std::int64_t ms, int flag) override
    {
        // The controller takes 32 bits, so the value is limited before it is narrowed: -5 becomes
        // 0 and 3000000000 becomes 2147483647. A bare cast could turn a large time into a negative
        // one.
        const auto position = static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, 0x7FFFFFFF));
        return m_controller.SeekTo(position, flag != 0) ? 1 : 0;
    }
    void PrepareContent(int flag) override { m_controller.PrepareContent(flag != 0); }

private:
    KelEmulatorController& m_controller;
};

} // namespace

// The caller owns the driver, but the controller is held by reference and must outlive it.
std::unique_ptr<KelTransportDriver> KelMakeControllerTransport(KelEmulatorController& controller)
{
    return std::make_unique<KelControllerTransport>(controller);
}
