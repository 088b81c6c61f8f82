// The controller's play operations over the player and the stand-in: the play button, the time code
// started with the play and its device closed on stop, error boxes off during a seek, and every play
// operation refused while one of the player's own boxes is up.
#include "PlayerHarness.h"

#include "GraphicsDocumentSupport.h"
#include "graphics/KelBitmapTextEvent.h"
#include "terminal/emulator/KelEmulatorController.h"

using namespace playertest;

namespace {

// Writes down the calls in the order they arrive, so a test can check the sequence as well as the
// calls themselves.
class ButtonLog : public KelPlayButtonHost {
public:
    void SetPlayButton(bool playing) override { calls.push_back(playing ? "playing" : "stopped"); }
    void CancelMode() override { calls.push_back("cancel"); }
    void RestoreEmulatorWindows() override { calls.push_back("restore"); }
    std::vector<std::string> calls;
};

// A device that counts what it was sent, on the real clock.
class CountingPort : public KelMtcPort {
public:
    // Stores and returns the result of the comparison: only the name "Port" opens, and any other
    // name leaves the port closed.
    bool Open(const std::string& name) override { return open = name == "Port"; }
    void Close() override { open = false; }
    bool IsOpen() const override { return open; }
    void SendShort(std::uint8_t status, std::uint8_t) override
    {
        // Other status bytes are let through uncounted, so `sent` grows only with the running time
        // code.
        if (status == KelMtcOutput::kQuarterFrame) {
            ++sent;
        }
    }
    // Atomic, so that the test can poll both values while another thread is sending.
    std::atomic<bool> open{false};
    std::atomic<int> sent{0};
};

class ControllerFixture : public PlayerFixture {
protected:
    void SetUp() override
    {
        // The base goes first, since the library, the lock folder and the document handed over
        // below belong to it.
        PlayerFixture::SetUp();
        controller = std::make_unique<KelEmulatorController>(&library, locks.Path(), nullptr, port);
        controller->SetPlayButtonHost(&button);
        controller->SetDataRoot(&root);
    }
    void TearDown() override
    {
        // The controller holds pointers to the base's objects. Left to the fixture's destructor it
        // would outlive the base's teardown, so it is dropped here first.
        controller.reset();
        PlayerFixture::TearDown();
    }
    // Shows the whole display area from its origin and reports whether the player got a screen. It
    // needs a document in `root` first, as the configuration is read from there.
    bool AttachToController()
    {
        const KelDisplayConfig& config = KelDisplayConfigOf(root);
        const KelDisplayConfig::Size area = config.GetDisplayAreaSize();
        controller->AttachDisplay(&owner, config, area.width, area.height, {0, 0, area.width, area.height},
                                  1);
        return controller->GetPlayer().GetScreen() != nullptr;
    }

    // Shared with the controller, so the test can still look at the port after the controller has
    // closed it.
    std::shared_ptr<CountingPort> port = std::make_shared<CountingPort>();
    ButtonLog button;
    std::unique_ptr<KelEmulatorController> controller;
};

// Runs `during` while a message is up.
class ReentrantSink : public KelMessageSink {
public:
    explicit ReentrantSink(std::function<void()> during) : m_during(std::move(during)) {}
    ~ReentrantSink() override { KelInstallMessageSink(m_before); }
    int Show(const KelMessage& message) override
    {
        // Recorded before the callback runs, so a box raised from inside the callback would show
        // up as a further entry.
        ids.push_back(message.stringId);
        m_during();
        return 1;
    }
    std::vector<std::uint32_t> ids;

private:
    std::function<void()> m_during;
    // Installs this sink and keeps the one it replaces for the destructor. It is declared last so
    // that `ids` and `m_during` are ready before a message can arrive.
    KelMessageSink* m_before = KelInstallMessageSink(this);
};

} // namespace

TEST_F(ControllerFixture, PlaySetsTheButtonStartsTheTimeCodeAndStopClosesItsDevice)
{
    MakePlayedDocument(root);
    ASSERT_TRUE(AttachToController());
    // The output and the device name must be set before Reload, which is what opens the device.
    controller->SetTimeCodeOutput(true);
    controller->SetTimeCodeDeviceName("Port");
    ASSERT_TRUE(controller->Reload()) << "reload opens the device and the melody";
    EXPECT_TRUE(port->open);
    EXPECT_EQ(controller->Play(), 1);
    EXPECT_EQ(button.calls, (std::vector<std::string>{"playing", "restore"}));
    EXPECT_EQ(controller->GetTimeCode().GetRunState(), KelMtcOutput::RunState::Running);
    // Eight quarter frames carry one complete time code, so 16 make two of them.
    ASSERT_TRUE(Eventually([&] { return port->sent >= 16; })) << "bursts while playing";

    controller->Pause();
    EXPECT_EQ(controller->GetTimeCode().GetRunState(), KelMtcOutput::RunState::Idle);
    EXPECT_EQ(controller->GetPlayer().GetPlayState(), 2);
    ASSERT_EQ(controller->Play(), 1);
    controller->StopPlaying();
    ASSERT_GE(button.calls.size(), 2u);
    // Only the last two entries are compared, so whatever the pause and the second Play logged
    // does not matter. The size check above keeps `end() - 2` valid.
    EXPECT_EQ(std::vector<std::string>(button.calls.end() - 2, button.calls.end()),
              (std::vector<std::string>{"stopped", "cancel"}));
    EXPECT_EQ(controller->GetTimeCode().GetRunState(), KelMtcOutput::RunState::Idle);
    EXPECT_TRUE(controller->Stop());
    EXPECT_FALSE(port->open) << "Stop closes the time code's device";
    EXPECT_EQ(controller->GetPlayer().GetKeptPosition(), 0);
}

TEST_F(ControllerFixture, SeekingSwitchesErrorBoxesOffForItsLength)
{
    // A document with nothing to play: its load fails with 5011, which a seek does not show.
    MakeNewDocument(root);
    ASSERT_TRUE(AttachToController());
    // The controller reports success although the load fails, and the time code still moves to
    // 500.
    EXPECT_TRUE(controller->SeekTo(500, true));
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_TRUE(controller->GetPlayer().GetShowErrors()) << "on again afterwards";
    EXPECT_EQ(controller->GetTimeCode().GetPosition(), 500);
    // The same seek made directly on the player fails and shows its box, which proves that the
    // silence above came from the controller.
    EXPECT_FALSE(controller->GetPlayer().SeekTo(500, true));
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{5011}) << "the player alone shows it";
}

TEST_F(ControllerFixture, PlayOperationsRefuseWhileAPlayerBoxIsUp)
{
    // 257 image objects (the image, 255 bitmaps, a bitmap text): the limit box comes up while preparing.
    MakePlayedDocument(root);
    auto* track = dynamic_cast<KelGraphicsTrack*>(root.FindTrackOfType(kKelTrackTypeGraphics));
    for (int n = 0; n < 256; ++n) {
        // The played document's image already holds one of the 256 numbers, so that one is refused
        // and 255 bitmaps are added.
        if (track->ReserveObjectNumber(n)) {
            track->AddBitmap(MakeBitmap(n));
        }
    }
    AddEvent<KelBitmapTextEvent>(root, *track, AddBlock(root, *track, 0, 100))->SetText("T");
    ASSERT_TRUE(AttachToController());
    struct Seen {
        // Each start value is the opposite of the expected one, so a callback that never ran
        // cannot pass for a refusal.
        int play = -1;
        bool seek = true, reload = true, prepare = true, busy = false;
    } seen;
    ReentrantSink sink([&] {
        seen.busy = controller->GetPlayer().IsShowingMessage();
        seen.play = controller->Play();
        seen.seek = controller->SeekTo(100, true);
        seen.reload = controller->Reload();
        seen.prepare = controller->PrepareContent(true);
        // These four give no result to keep. Their refusal is judged afterwards by the empty
        // button log and the emulator still being open.
        controller->StopPlaying();
        controller->Pause();
        controller->FreeContent();
        controller->CloseEmulator();
    });
    // The outer call fails because of the object limit. Its box triggers the callback while the
    // player is still inside the message.
    EXPECT_FALSE(controller->PrepareContent(true));
    EXPECT_EQ(sink.ids, std::vector<std::uint32_t>{20117}) << "one box, nothing started from inside it";
    EXPECT_TRUE(seen.busy);
    EXPECT_EQ(seen.play, 0);
    EXPECT_FALSE(seen.seek);
    EXPECT_FALSE(seen.reload);
    EXPECT_FALSE(seen.prepare);
    EXPECT_TRUE(button.calls.empty()) << "the refused operations touched nothing";
    EXPECT_TRUE(controller->IsEmulatorOpen()) << "CloseEmulator refused as well";
    EXPECT_FALSE(controller->GetPlayer().IsShowingMessage());
}
