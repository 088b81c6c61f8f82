/*
 * Gives the sheet tests a document, replaces what would need a user or a device with recorded
 * answers, and drives modal windows. SetUp installs the message box and file hooks and the page
 * environment, whose factory hands out a RecordingPreviewLibrary writing into the fixture's
 * PreviewLog; TearDown removes them again. A test calls WhenModal first, since that only queues
 * the work, and then the call that opens the window and blocks. The queued step runs inside the
 * modal loop, finds the window by its title and must close it. Tests read boxes, releases,
 * fileRequests and preview to see what the pages asked for.
 */
#pragma once
// A document with a score track numbered 6 (format 2, 4 ms per tick) and the program's sound sheet host,
// a voice-script library stand-in (a script's playing time is its length), message boxes and file
// dialogs answered by the test, a recording stand-in of the preview's library, and the hands of a user
// on the modal windows (a button clicked, a field typed into and left).

#include "ScoreTestSupport.h"
#include "app/base/KelMessageBox.h"
#include "core/KelEdition.h"
#include "graphics/gui/KelObjectRegistrationUi.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/pagerules/KelWavePreview.h"
#include "sound/score/KelScoreTrackProcessor.h"
#include "tests/sound/XvScriptHostStandIn.h"
#include "tests/support/KelTestRegistry.h"
#include "views/sound/pages/KelSoundPagesUi.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>

// What the preview's library was asked, and what it answers.
struct PreviewLog {
    // Names of the calls in the order they came, some with their numbers appended. Tests clear it
    // between steps, so that each comparison covers one action.
    std::vector<std::string> calls;
    // A copy of the 72 bytes given to EmuInitialize, kept because the caller's record need not
    // outlive the call.
    std::vector<std::uint8_t> record;
    // Set to false before the sheet opens to play a library that is not there.
    bool loads = true;
    // What a status query answers. StmStart and StmStop change it, and a test sets it by hand when
    // the stream is to end by itself.
    std::int32_t status = 0;
    // Taken from StmOpen, so that a test can call it later as the library would, from a thread of
    // its own.
    TqpiStreamCallback callback = nullptr;
};

// Holds the log by reference, because the page owns and destroys the library while the test still
// reads the calls afterwards, the closing ones included.
class RecordingPreviewLibrary : public KelWavePreviewLibrary {
public:
    explicit RecordingPreviewLibrary(PreviewLog& log) : m_log(log) {}
    // The comma operator records the call first and then yields the answer, so a failing Load is
    // in the log too. The methods below use the same form.
    bool Load() override { return Call("Load"), m_log.loads; }
    void Free() override { Call("Free"); }
    std::int32_t EmuInitialize(const void* record) override
    {
        const auto* bytes = static_cast<const std::uint8_t*>(record);
        m_log.record.assign(bytes, bytes + 72);
        return Call("EmuInitialize"), 0;
    }
    std::int32_t EmuTerminate() override { return Call("EmuTerminate"), 0; }
    std::int32_t Initialize() override { return Call("Initialize"), 0; }
    std::int32_t Terminate() override { return Call("Terminate"), 0; }
    std::int32_t DeviceControlEx(std::int32_t code, std::int32_t index, void*) override
    {
        return Call("Device " + std::to_string(code) + " " + std::to_string(index)), 0;
    }
    // The 9 is an arbitrary handle; the calls that take a handle here ignore it.
    std::int32_t StmLoad(const void*, std::int32_t, std::int32_t) override { return Call("StmLoad"), 9; }
    std::int32_t StmUnload(std::int32_t) override { return Call("StmUnload"), 0; }
    std::int32_t StmOpen(std::int32_t, void*, TqpiStreamCallback callback) override
    {
        m_log.callback = callback;
        return Call("StmOpen"), 0;
    }
    std::int32_t StmClose(std::int32_t) override { return Call("StmClose"), 0; }
    std::int32_t StmControl(std::int32_t, std::int32_t code, void*) override
    {
        // A status query is answered without being logged, so the exact call lists in the tests do
        // not depend on how often the page asks.
        if (code == KelWavePreviewEngine::kControlStatus) {
            return m_log.status;
        }
        return Call("StmControl " + std::to_string(code)), 0;
    }
    std::int32_t StmStandby(std::int32_t) override { return Call("StmStandby"), 0; }
    std::int32_t StmStart(std::int32_t) override
    {
        // Start and stop move the status themselves: 4 after a start, 3 after a stop.
        m_log.status = 4;
        return Call("StmStart"), 0;
    }
    std::int32_t StmStop(std::int32_t) override
    {
        m_log.status = 3;
        return Call("StmStop"), 0;
    }

private:
    void Call(const std::string& name) { m_log.calls.push_back(name); }
    PreviewLog& m_log;
};

// The modal window of that title shown last, or null.
inline wxDialog* FindModal(const wxString& title)
{
    wxDialog* found = nullptr;
    for (wxWindow* window : wxTopLevelWindows) {
        // Only a window that is running modally counts, so one that is built but not yet shown, or
        // already ended, is passed over.
        if (auto* dialog = dynamic_cast<wxDialog*>(window);
            dialog && dialog->IsModal() && dialog->GetTitle() == title) {
            found = dialog;
        }
    }
    return found;
}

// `act` works on the window once it is up and closes it; one it leaves open is cancelled (and the test
// fails), so that a failing test does not hang in the modal loop.
inline void WhenModal(const wxString& title, std::function<void(wxDialog&)> act)
{
    // Shared between the turns, as the step is stored once and run again until the window is
    // found.
    auto turns = std::make_shared<int>(0);
    auto step = std::make_shared<std::function<void()>>();
    // The step holds itself only weakly, since a strong pointer inside its own closure would be a
    // cycle that is never freed. The queued calls hold the strong one, so lock() succeeds while a
    // turn is running.
    std::weak_ptr<std::function<void()>> self = step;
    *step = [=]() {
        if (wxDialog* dialog = FindModal(title)) {
            act(*dialog);
            // Reached also when an ASSERT in `act` fails, because that returns only from `act` and
            // leaves the window open.
            if (dialog->IsModal()) {
                ADD_FAILURE() << "the test left \"" << title << "\" open";
                dialog->EndModal(wxID_CANCEL);
            }
            return;
        }
        // The window may need several turns of the event loop to appear; the limit ends the
        // waiting if it never does.
        if (++*turns < 500) {
            if (auto again = self.lock()) {
                wxTheApp->CallAfter([again] { (*again)(); });
            }
        } else {
            ADD_FAILURE() << "\"" << title << "\" never showed";
        }
    };
    wxTheApp->CallAfter([step] { (*step)(); });
}

template <class T> T* Control(wxWindow& window, int id)
{
    auto* control = dynamic_cast<T*>(window.FindWindow(id));
    EXPECT_NE(control, nullptr) << "no control " << id;
    return control;
}

// A click of a user: nothing on a disabled or hidden button.
inline bool Click(wxWindow& window, int id)
{
    wxWindow* button = window.FindWindow(id);
    // Checked here because ProcessEvent would deliver the event to a disabled button as well.
    // Tests use the false result to see that a button cannot be pressed.
    if (button == nullptr || !button->IsEnabled() || !button->IsShown()) {
        return false;
    }
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
    return true;
}

// Types the text into the field and leaves it.
inline void TypeAndLeave(wxWindow& window, int id, const wxString& text)
{
    auto* field = Control<wxTextCtrl>(window, id);
    // ChangeValue sends no text event, so the page learns of the new text from the focus event
    // sent below.
    field->ChangeValue(text);
    wxFocusEvent leave(wxEVT_KILL_FOCUS, id);
    leave.SetEventObject(field);
    field->GetEventHandler()->ProcessEvent(leave);
}

// A screenshot of the display when the run asks for them (SOUND_PAGES_SHOTS names a folder).
inline void Screenshot(const std::string& name)
{
    const char* shots = std::getenv("SOUND_PAGES_SHOTS");
    if (shots == nullptr) {
        return;
    }
    // Twenty rounds of 10 ms, about 200 ms in all, let pending paints reach the display before it
    // is captured.
    for (int i = 0; i < 20; ++i) {
        wxTheApp->Yield(true);
        wxMilliSleep(10);
    }
    const std::string command = "import -window root '" + std::string(shots) + "/" + name + ".png'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

class SoundPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        overlay->SetScoreViewHost(&sheetHost);
        overlay->SetPlayMode(0);
        overlay->SetMessageSink(KelGuiMessageSink());
        // Each box is noted by its string number and answered with OK at once, so none blocks the
        // test.
        KelMessageBox::SetHook([this](const KelMessageBoxRequest& r) {
            boxes.push_back(r.stringId);
            return kKelAnswerOk;
        });
        KelSetObjectFileHook([this](const KelObjectFileRequest& request) {
            fileRequests.push_back(request);
            // With no answer queued the file dialog returns no files. Otherwise the answers are
            // used up from the front, one for each request.
            if (fileAnswers.empty()) {
                return std::vector<std::string>{};
            }
            std::vector<std::string> answer = fileAnswers.front();
            fileAnswers.pop_front();
            return answer;
        });
        KelSoundPageEnvironment environment;
        environment.emulatorVolume = [] { return 90; };
        environment.playerState = [this] { return playerState; };
        environment.releaseEmulator = [this](bool playing) { releases.push_back(playing); };
        environment.getLastFolder = [this] { return lastFolder; };
        environment.setLastFolder = [this](const std::string& chosen) { lastFolder = chosen; };
        environment.makePreviewLibrary = [this] {
            return std::make_unique<RecordingPreviewLibrary>(preview);
        };
        KelSetSoundPageEnvironment(std::move(environment));
        track = AddScoreTrack(root, 6, ScoreBody(2, {SubChunk("Mtsq", kEnd)}));
        // The process id and the test's name keep apart the folders of tests that run at the same
        // time.
        folder = std::filesystem::temp_directory_path() /
                 ("sound_pages_" + std::to_string(::getpid()) + "_" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        // The environment and the hooks capture this fixture, so they must go before it is
        // destroyed. The pending events then run while the members still exist.
        KelSetSoundPageEnvironment({});
        KelSetObjectFileHook(nullptr);
        KelMessageBox::SetHook(nullptr);
        wxTheApp->ProcessPendingEvents();
        std::filesystem::remove_all(folder);
    }

    KelXvEventTable& Scripts() { return KelXvEventTableOf(root); }
    KelAudioWaveTable& Waves() { return KelAudioWaveTableOf(root); }
    void PutScript(int slot, const std::string& bytes, const std::string& name = "")
    {
        auto script = std::make_unique<KelXvScript>();
        script->SetBytes(bytes);
        script->SetName(name);
        Scripts().SetAt(slot, std::move(script));
    }
    // 16-bit mono samples at 8 kHz.
    void PutWave(int slot, std::size_t samples, const std::string& name = "")
    {
        std::vector<std::uint8_t> bytes = {0x03, 0x1F, 0x40};
        // Three leading bytes and two for each sample, all zero: 100 samples make 203 bytes.
        bytes.resize(3 + 2 * samples, 0);
        auto item = std::make_unique<KelAudioWave>();
        item->SetData(bytes.data(), bytes.size());
        item->SetName(name);
        Waves().SetAt(slot, std::move(item));
    }
    std::string WriteFile(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = folder / name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    // A WAV file of 16-bit mono PCM at 8 kHz.
    std::string WriteWav(const std::string& name, std::uint32_t samples)
    {
        std::string bytes;
        const auto u32 = [&](std::uint32_t v) {
            // WAV numbers are little-endian: the lowest byte goes first, whatever the byte order
            // of the machine.
            for (int i = 0; i < 4; ++i) {
                bytes.push_back(static_cast<char>(v >> (8 * i)));
            }
        };
        const auto u16 = [&](std::uint16_t v) {
            bytes.push_back(static_cast<char>(v));
            bytes.push_back(static_cast<char>(v >> 8));
        };
        bytes += "RIFF";
        // The RIFF size leaves out its own 8 bytes: 36 header bytes and the samples, so 236 for
        // 100 samples.
        u32(36 + 2 * samples);
        bytes += "WAVEfmt ";
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        u32(16000);
        u16(2);
        u16(16);
        bytes += "data";
        u32(2 * samples);
        for (std::uint32_t i = 0; i < samples; ++i) {
            // A sawtooth of 40 samples, 200 Hz at this rate. Its peak of 39 * 800 = 31200 still
            // fits a signed 16-bit sample.
            u16(static_cast<std::uint16_t>((i % 40) * 800));
        }
        return WriteFile(name, bytes);
    }
    std::size_t UndoSteps() const { return root.GetGroupCount(1); }
    int CountEvents(std::int32_t type) const
    {
        int count = 0;
        for (const KelTrackItem* item : track->GetItems()) {
            // The track may hold items of other kinds; the cast passes over them.
            if (const auto* event = dynamic_cast<const KelScoreEvent*>(item);
                event && event->GetType() == type) {
                ++count;
            }
        }
        return count;
    }

    // Declared before the document, these are built earlier and destroyed later than it, so they
    // are there for its whole life.
    XvHostStandIn library{kKelEditionArvo};
    KelRegistryOverlay overlay;
    KelSoundSheetHost sheetHost;
    ScoreTestRoot root;
    KelScoreTrack* track = nullptr;
    std::vector<std::uint32_t> boxes;
    std::vector<KelObjectFileRequest> fileRequests;
    std::deque<std::vector<std::string>> fileAnswers;
    std::string lastFolder = "/start";
    int playerState = 0;
    std::vector<bool> releases;
    PreviewLog preview;
    std::filesystem::path folder;
};
