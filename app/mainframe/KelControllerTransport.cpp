#include "app/mainframe/KelTransportDriver.h"

#include "terminal/emulator/KelEmulatorController.h"

namespace {

class KelControllerTransport final : public KelTransportDriver {
public:
    explicit KelControllerTransport(KelEmulatorController& controller) : m_controller(controller) {}

    int GetPlayState() const override { return m_controller.GetPlayer().GetPlayState(); }
    bool IsBusy() const override { return m_controller.GetPlayer().IsBusy(); }
    std::int64_t GetPosition() const override { return 0; }
    std::int32_t QueryDeviceType() override { return m_controller.GetPlayer().QueryDeviceType(); }
    void SetVolume(int volume) override { m_controller.GetPlayer().SetVolume(volume); }
    void InvalidateContent() override {}

    void RescanTerminalFiles(KelDataRoot*) override {}
    int CountTerminals() const override { return 0; }
    std::string GetTerminalPath(int) const override { return {}; }
    bool IsWindowVisible(int) const override { return false; }
    void OpenEmulatorWindow(int, int) override {}
    void CloseEmulatorWindow(int) override {}
    void DestroyEmulatorWindow(int) override {}
    int CountOpenWindows() const override { return 0; }
    bool IsEmulatorOpen() const override { return false; }
    void LoadSettings() override {}

    void SetDataRoot(KelDataRoot*) override {}
    bool Reload() override { return false; }
    void Play() override {}
    void Pause() override {}
    void Stop() override { m_controller.Stop(); }
    void StopPlaying() override { m_controller.StopPlaying(); }
    void CloseHiddenWindows() override {}
    int SeekTo(std::int64_t, int) override { return 0; }
    void PrepareContent(int) override {}

private:
    KelEmulatorController& m_controller;
};

} // namespace

std::unique_ptr<KelTransportDriver> KelMakeControllerTransport(KelEmulatorController& controller)
{
    return std::make_unique<KelControllerTransport>(controller);
}
