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

    void RescanTerminalFiles(KelDataRoot*) override {}
    int CountTerminals() const override { return 0; }
    std::string GetTerminalPath(int) const override { return {}; }
    bool IsWindowVisible(int) const override { return false; }
    void OpenEmulatorWindow(int, int) override {}
    void CloseEmulatorWindow(int) override {}
    void DestroyEmulatorWindow(int) override {}
    int CountOpenWindows() const override { return 0; }
    bool IsEmulatorOpen() const override { return m_controller.IsEmulatorOpen(); }
    void LoadSettings() override {}

    void SetDataRoot(KelDataRoot* root) override { m_controller.SetDataRoot(root); }
    bool Reload() override { return m_controller.Reload(); }
    void Play() override { m_controller.Play(); }
    void Pause() override { m_controller.Pause(); }
    void Stop() override { m_controller.Stop(); }
    void StopPlaying() override { m_controller.StopPlaying(); }
    void CloseHiddenWindows() override {}
    int SeekTo(std::int64_t ms, int flag) override
    {
        const auto position = static_cast<std::int32_t>(std::clamp<std::int64_t>(ms, 0, 0x7FFFFFFF));
        return m_controller.SeekTo(position, flag != 0) ? 1 : 0;
    }
    void PrepareContent(int flag) override { m_controller.PrepareContent(flag != 0); }

private:
    KelEmulatorController& m_controller;
};

} // namespace

std::unique_ptr<KelTransportDriver> KelMakeControllerTransport(KelEmulatorController& controller)
{
    return std::make_unique<KelControllerTransport>(controller);
}
