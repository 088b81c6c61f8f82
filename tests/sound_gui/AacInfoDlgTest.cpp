// The AAC Information dialog: its rows, and the preview's calls to an emulator library of the test's
// own, in order, with activation, the end of play and the failures of the library.
#include "app/base/KelMessageBox.h"
#include "core/KelDataRoot.h"
#include "core/document/KelDocumentContent.h"
#include "sound/KelAacData.h"
#include "sound/KelAacDataList.h"
#include "sound/KelSoundParts.h"
#include "sound/gui/KelAacInfoUi.h"
#include "tests/support/AdtsFrames.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/stattext.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {

namespace Ids = KelAacInfoIds;

// What the fake library was asked, and what it is to answer. The fixture owns this log because the
// library objects themselves belong to the dialog; the calls made while the dialog closes can
// still be read after the library is gone.
struct LibraryLog {
    std::vector<std::string> calls;
    std::vector<std::uint8_t> initRecord;
    std::vector<std::int32_t> volumes;
    // The two values passed with control code 11110071, copied out during the call.
    std::int32_t payload[2] = {0, 0};
    std::int32_t loadedSize = 0;
    TqpiOpenArg openArg{};
    // Set by a test before the dialog runs, to make loading or the emulator's start fail.
    bool loads = true;
    std::int32_t emuAnswer = 0;
    // Follows the calls: 1 after a load, 4 after a start, 3 after a stop, 0 after an unload. The
    // status query returns it.
    std::int32_t status = 0;
};

// Each method logs its name, with the arguments a test cares about, and then answers. The return
// statements use the comma operator: the log entry is made first and the last operand is the
// result, so MelodyStart logs, sets the status to 4 and returns 0.
class FakeLibrary : public KelAacPreviewLibrary {
public:
    explicit FakeLibrary(LibraryLog& log) : m_log(log) {}
    bool Load() override { return Call("Load"), m_log.loads; }
    void Free() override { Call("Free"); }
    std::int32_t EmuInitialize(const void* record) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(record);
        // Reads 72 bytes from the caller's record, so the caller has to pass at least that many.
        // The copy lets tests look at it after the call.
        m_log.initRecord.assign(bytes, bytes + 72);
        return Call("EmuInitialize"), m_log.emuAnswer;
    }
    std::int32_t EmuTerminate() override { return Call("EmuTerminate"), 0; }
    std::int32_t Initialize() override { return Call("Initialize"), 0; }
    std::int32_t Terminate() override { return Call("Terminate"), 0; }
    std::int32_t DeviceControlEx(std::int32_t code, std::int32_t index, void*) override
    {
        return Call("DeviceControlEx " + Hex(code) + " " + std::to_string(index)), 0;
    }
    std::int32_t MelodyLoad(const void*, std::int32_t size, std::int32_t kind, std::int32_t) override
    {
        // The size stays out of the log text because it depends on the test data; it is checked
        // separately against a computed value.
        m_log.loadedSize = size;
        m_log.status = 1;
        return Call("MelodyLoad " + std::to_string(kind)), 7;
    }
    std::int32_t MelodyUnload(std::int32_t) override { return Call("MelodyUnload"), m_log.status = 0; }
    std::int32_t MelodyOpenArgInit(TqpiOpenArg* record) override
    {
        *record = TqpiOpenArg{};
        return Call("MelodyOpenArgInit"), 0;
    }
    std::int32_t MelodyOpen(std::int32_t, const TqpiOpenArg* record) override
    {
        // Copied whole, since the test calls the callback in it long after this call has returned
        // and the caller's record may be gone.
        m_log.openArg = *record;
        return Call("MelodyOpen"), 0;
    }
    std::int32_t MelodyClose(std::int32_t) override { return Call("MelodyClose"), 0; }
    std::int32_t MelodyStandby(std::int32_t, std::int32_t mode, std::int32_t position) override
    {
        return Call("MelodyStandby " + std::to_string(mode) + " " + std::to_string(position)), 0;
    }
    std::int32_t MelodyStart(std::int32_t) override { return Call("MelodyStart"), m_log.status = 4, 0; }
    std::int32_t MelodyStop(std::int32_t) override { return Call("MelodyStop"), m_log.status = 3, 0; }
    // Control codes are told apart here. Logging the status query would make the exact call lists
    // depend on how often the dialog asks; the payload and the volume are copied out because the
    // log line holds the code alone.
    std::int32_t MelodyControl(std::int32_t, std::int32_t code, void* data) override
    {
        if (code == 0x100006) {
            return m_log.status; // not logged: the dialog asks when it likes
        }
        if (code == 0x11110071) {
            std::memcpy(m_log.payload, data, sizeof m_log.payload);
        }
        if (code == 0x1111002C) {
            std::int32_t volume = 0;
            std::memcpy(&volume, data, sizeof volume);
            m_log.volumes.push_back(volume);
        }
        return Call("MelodyControl " + Hex(code)), 0;
    }

private:
    static std::string Hex(std::int32_t code)
    {
        // An int has at most eight hex digits, so sixteen characters leave room for the closing
        // zero. The log shows codes in hex without a prefix, 0x10010 as 10010, while the other
        // numbers are decimal.
        char text[16];
        std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(code));
        return text;
    }
    void Call(const std::string& what) { m_log.calls.push_back(what); }
    LibraryLog& m_log;
};

// Puts one AAC entry in slot 0 of a document, runs the real dialog over a fake library and catches
// message boxes. Library calls and the release of the document's player go into one log, so their
// order relative to each other can be checked.
class AacInfoDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto data = std::make_unique<KelAacData>();
        // A failed assertion here keeps the test body from running on missing data. The rows test
        // expects Stereo and 44.100KHz from these frames.
        ASSERT_TRUE(data->SetData(MakeAdtsFrames(50, 4, 2, 20)));
        data->SetName("theme.aac");
        KelAacDataListOf(root).SetAt(0, std::move(data));
        // Message boxes are answered at once with OK and only their string ids are kept, so no
        // test waits for a user.
        KelMessageBox::SetHook([this](const KelMessageBoxRequest& r) {
            messages.push_back(r.stringId);
            return kKelAnswerOk;
        });
    }
    void TearDown() override
    {
        // Both hooks hold references into this fixture and have to go before it is destroyed.
        KelSetAacModalHook(nullptr);
        KelMessageBox::SetHook(nullptr);
    }
    KelAacData& Data() { return *KelAacDataListOf(root).GetAt(0); }
    // Runs the dialog with `look` inside its modal loop.
    void Run(std::function<void(wxDialog&)> look)
    {
        // CallAfter queues the checks until ShowModal handles events, so they run in a dialog that
        // is really modal. EndModal then lets ShowModal return. A failed ASSERT in `look` leaves
        // only `look`, so the dialog is still closed.
        KelSetAacModalHook([look](wxDialog& dialog) {
            dialog.CallAfter([&dialog, look] {
                look(dialog);
                dialog.EndModal(wxID_CANCEL);
            });
            return dialog.ShowModal();
        });
        KelAacInfoRequest request;
        request.root = &root;
        // Play mode 1 in the request reappears as 2 in the record given to EmuInitialize, which
        // the play test checks.
        request.playMode = 1;
        // Read when Run is called, so a test has to set the volume beforehand.
        request.volume = volume;
        request.releaseDocumentPlayer = [this] { log.calls.push_back("ReleasePlayer"); };
        // Every library made here writes to the same log, so a test sees one sequence even if the
        // dialog asks for more than one.
        request.makeLibrary = [this] { return std::make_unique<FakeLibrary>(log); };
        KelShowAacInformation(request);
    }
    static void Activate(wxDialog& dialog, bool on)
    {
        // The event is handled before ProcessWindowEvent returns, so the log is complete on the
        // next line without pumping.
        wxActivateEvent event(wxEVT_ACTIVATE, on);
        dialog.ProcessWindowEvent(event);
    }
    static void Click(wxDialog& dialog, int id)
    {
        // Sent to the dialog under the button's id, as a click that has travelled up from the
        // button would arrive.
        wxCommandEvent click(wxEVT_BUTTON, id);
        dialog.ProcessWindowEvent(click);
    }
    // The play button's window name tells which icon it shows, which spares the tests a comparison
    // of bitmaps.
    static wxString IconOf(wxDialog& dialog) { return dialog.FindWindow(Ids::kPlay)->GetName(); }
    bool PumpUntil(const std::function<bool()>& done)
    {
        // Work queued from another thread runs only when this thread handles pending events, hence
        // the loop. The two-second limit turns an event that never comes into a failed check and
        // not a hang, and the steady clock is not moved by changes of the system time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!done() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            wxTheApp->ProcessPendingEvents();
        }
        return done();
    }

    // Members are built in this order and destroyed in reverse, so the registry exists before the
    // document root and outlives it.
    KelTestRegistry registry{&KelRegisterDocumentContent};
    KelDataRoot root;
    LibraryLog log;
    int volume = 127;
    std::vector<std::uint32_t> messages;
};

TEST_F(AacInfoDlgTest, ShowsTheNameAndFiveRows)
{
    Run([this](wxDialog& dialog) {
        EXPECT_EQ(dialog.GetTitle(), "AAC Information");
        EXPECT_EQ(dynamic_cast<wxStaticText*>(dialog.FindWindow(Ids::kName))->GetLabel(), "theme.aac");
        auto* list = dynamic_cast<wxListCtrl*>(dialog.FindWindow(Ids::kList));
        // Asserted, not just expected, because the loop and the checks below read rows up to index
        // 4.
        ASSERT_EQ(list->GetItemCount(), 5);
        const char* names[] = {"Play Time", "Mono/Stereo", "Sampling Frequensy", "Bit Rate", "Audio Type"};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(list->GetItemText(i, 0), names[i]);
        }
        EXPECT_EQ(list->GetItemText(1, 1), "Stereo");
        EXPECT_EQ(list->GetItemText(2, 1), "44.100KHz");
        EXPECT_EQ(list->GetItemText(4, 1), "AAC/HE AAC/eHE AAC");
        auto* slider = dynamic_cast<wxSlider*>(dialog.FindWindow(Ids::kVolume));
        EXPECT_EQ(slider->GetMin(), 0);
        EXPECT_EQ(slider->GetMax(), 127);
        EXPECT_EQ(slider->GetValue(), 127);
        // With this variable set, a picture of the dialog is saved as well; without it the block
        // does nothing.
        if (const char* folder = std::getenv("VOSK_SCREENSHOT_DIR")) {
            // The picture is copied from the screen, so the dialog has to be in front and painted
            // first. The repeated yields give it the chance to draw.
            dialog.Raise();
            for (int i = 0; i < 20; ++i) {
                wxYield();
            }
            const wxRect rect = dialog.GetScreenRect();
            wxBitmap shot(rect.width, rect.height);
            wxMemoryDC memory(shot);
            wxScreenDC screen;
            memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
            // The bitmap has to be released from the memory DC before it is saved.
            memory.SelectObject(wxNullBitmap);
            shot.SaveFile(wxString(folder) + "/aac-information.png", wxBITMAP_TYPE_PNG);
        }
    });
}

TEST_F(AacInfoDlgTest, PlayMakesTheCallsInOrderAndTheEndReturnsToIdle)
{
    Run([this](wxDialog& dialog) {
        // From a known state: the window manager may have activated the dialog before this runs.
        Activate(dialog, false);
        log.calls.clear();
        Activate(dialog, true);
        // The document's player is released before the library is loaded, and the emulator is
        // started before the library is initialized.
        const std::vector<std::string> init = {"ReleasePlayer",           "Load",
                                               "EmuInitialize",           "Initialize",
                                               "DeviceControlEx 10000 0", "DeviceControlEx 10010 2",
                                               "DeviceControlEx 10010 1", "DeviceControlEx 10010 0"};
        EXPECT_EQ(log.calls, init);
        ASSERT_EQ(log.initRecord.size(), 72u);
        EXPECT_EQ(log.initRecord[8], 2); // board play mode
        // Bytes 4 and 5 are read low byte first: 0 and 125 give 125 * 256 = 32000.
        EXPECT_EQ(log.initRecord[4] | log.initRecord[5] << 8, 32000);
        log.calls.clear();

        Click(dialog, Ids::kPlay);
        const std::vector<std::string> play = {
            "MelodyLoad 11",          "MelodyOpenArgInit", "MelodyOpen",
            "MelodyControl 11110071", "MelodyStandby 1 0", "MelodyControl 11110034",
            "MelodyControl 1111002C", "MelodyStart"};
        EXPECT_EQ(log.calls, play);
        const auto size = static_cast<std::int32_t>(Data().GetBytes().size());
        EXPECT_EQ(log.payload[0], 2);
        // Three bytes fewer than the entry's data are announced. The size handed to MelodyLoad is
        // that number rounded up to even and at least 2048: data of 2052 bytes gives 2049 and
        // loads 2050, data of 1000 bytes gives 997 and loads 2048.
        EXPECT_EQ(log.payload[1], size - 3);
        EXPECT_EQ(log.loadedSize, std::max<std::int32_t>(2048, (size - 3 + 1) / 2 * 2));
        EXPECT_EQ(log.volumes, std::vector<std::int32_t>{127});
        EXPECT_EQ(log.openArg.doubleBuffer, 1);
        ASSERT_NE(log.openArg.eventCallback, nullptr);
        EXPECT_EQ(IconOf(dialog), "icon1377");
        EXPECT_FALSE(dialog.FindWindow(Ids::kVolume)->IsEnabled());
        EXPECT_TRUE(Data().GetPreviewFlag());

        // An end for another handle is ignored; the end of this one stops the preview.
        log.calls.clear();
        // The callback comes from a thread of its own, and join makes sure it has returned before
        // events are handled. Both ends pass the same event code 2; they differ only in the first
        // argument, 99 here and the context given to MelodyOpen in the next.
        std::thread([arg = log.openArg] { arg.eventCallback(reinterpret_cast<void*>(99), 2, 0); }).join();
        wxTheApp->ProcessPendingEvents();
        EXPECT_TRUE(log.calls.empty());
        std::thread([arg = log.openArg] { arg.eventCallback(arg.context, 2, 0); }).join();
        // The stop calls are compared only after the icon has changed back, since the dialog does
        // its work when its events are handled and not inside the callback.
        EXPECT_TRUE(PumpUntil([&] { return IconOf(dialog) == "icon1376"; }));
        EXPECT_EQ(log.calls, (std::vector<std::string>{"MelodyStop", "MelodyClose", "MelodyUnload"}));
        EXPECT_TRUE(dialog.FindWindow(Ids::kVolume)->IsEnabled());
        EXPECT_FALSE(Data().GetPreviewFlag());
    });
}

TEST_F(AacInfoDlgTest, LosingActivationStopsAndFreesTheLibraryAndComingBackLoadsItAgain)
{
    Run([this](wxDialog& dialog) {
        Activate(dialog, true);
        Click(dialog, Ids::kPlay);
        log.calls.clear();
        Activate(dialog, false);
        // Taking down mirrors setting up: the melody is stopped, closed and unloaded first, then
        // the library, then the emulator, and the library is freed last.
        EXPECT_EQ(log.calls, (std::vector<std::string>{"MelodyStop", "MelodyClose", "MelodyUnload",
                                                       "Terminate", "EmuTerminate", "Free"}));
        log.calls.clear();
        Activate(dialog, true);
        // Guards the index below. The first entry is the release of the document's player, so Load
        // is second.
        ASSERT_GE(log.calls.size(), 2u);
        EXPECT_EQ(log.calls[1], "Load");
        EXPECT_TRUE(dialog.FindWindow(Ids::kPlay)->IsEnabled());
    });
    // Closing gives the library up.
    EXPECT_EQ(log.calls.back(), "Free");
}

TEST_F(AacInfoDlgTest, AMissingOrRefusingLibraryIsSaidAndDisablesPlay)
{
    // Load answering false and the emulator answering -1 lead to different messages but end alike:
    // the play button is disabled and Free is the last call, even where loading failed.
    const struct {
        const char* name;
        bool loads;
        std::int32_t emuAnswer;
        std::uint32_t message;
    } cases[] = {{"no library", false, 0, 33074}, {"the emulator refuses", true, -1, 5010}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the answers back to their defaults too, so the row's values are set after it.
        log = {};
        log.loads = c.loads;
        log.emuAnswer = c.emuAnswer;
        messages.clear();
        Run([&](wxDialog& dialog) {
            // Each activation tries again (the window manager's own may have come first).
            messages.clear();
            Activate(dialog, true);
            // Comparing the whole list also proves that one activation shows one message.
            EXPECT_EQ(messages, std::vector<std::uint32_t>{c.message});
            EXPECT_FALSE(dialog.FindWindow(Ids::kPlay)->IsEnabled());
            EXPECT_EQ(log.calls.back(), "Free");
        });
    }
}

TEST_F(AacInfoDlgTest, TheSliderGivesTheVolume)
{
    volume = 40;
    Run([this](wxDialog& dialog) {
        EXPECT_EQ(dynamic_cast<wxSlider*>(dialog.FindWindow(Ids::kVolume))->GetValue(), 40);
        Activate(dialog, true);
        // The request's 40 is only the starting position. The one volume sent is the 127 the
        // slider holds when Play is pressed.
        dynamic_cast<wxSlider*>(dialog.FindWindow(Ids::kVolume))->SetValue(127);
        Click(dialog, Ids::kPlay);
        EXPECT_EQ(log.volumes, std::vector<std::int32_t>{127});
    });
}

} // namespace
