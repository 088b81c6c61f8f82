#pragma once
// The track chart and its information pane side by side in a frame, over a data root with a score
// track numbered 6 (sixteen rows, notes on channel 3), an audio-less master track and a graphics-like
// track of no band, and a frame of services that records what the views ask.

#include "ScoreTestSupport.h"
#include "app/base/KelAssertFilter.h"
#include "app/base/KelMessageBox.h"
#include "core/KelUnknownTrack.h"
#include "sound/KelChartTrack.h"
#include "sound/KelMasterTrack.h"
#include "views/sound/KelTrackChartInfoView.h"
#include "views/sound/KelTrackChartView.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include <vector>

class RecordingSoundFrame : public KelSoundViewFrame {
public:
    void MoveGraphicsCursorToPixel(int paneX) override { cursorPixels.push_back(paneX); }
    int GetPlayMode() const override { return playMode; }
    void PostCommand(int id) override { posted.push_back(id); }
    void ShowAacInformation(wxWindow*) override { ++aacDialogs; }
    std::vector<KelTerminalWindowEntry> RescanTerminals() override { return terminals; }
    int CountOpenEmulatorWindows() const override { return openWindows; }
    void PostToGraphicsView(int id) override { graphicsCommands.push_back(id); }

    std::vector<int> cursorPixels;
    std::vector<int> posted;
    std::vector<int> graphicsCommands;
    std::vector<KelTerminalWindowEntry> terminals;
    int aacDialogs = 0;
    int playMode = 1;
    int openWindows = 0;
};

inline Bytes NoteOn(int channel, int delta = 0)
{
    // A delta, a note of the channel (format 2 rows: 0x80 | channel), note 0x40, gate 0x10.
    return {static_cast<std::uint8_t>(delta), static_cast<std::uint8_t>(0x80 | channel), 0x40, 0x10};
}

// The client area as a paint shows it, drawn into a picture of its own (no display read).
inline wxImage Shown(KelScrollView& view)
{
    view.FlushBuffer();
    const wxSize client = view.GetClientSize();
    wxBitmap picture(client.x, client.y, 24);
    {
        wxMemoryDC dc(picture);
        view.PaintFrame(dc, wxRect(client));
    }
    return picture.ConvertToImage();
}

class SoundViewsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelInstallMenuIdAssertFilter();
        KelMessageBox::SetHook([this](const KelMessageBoxRequest& r) {
            boxes.push_back(r.text.utf8_string() + "|" + r.caption.utf8_string());
            return kKelAnswerOk;
        });
        frame = new wxFrame(nullptr, wxID_ANY, "chart", wxDefaultPosition, wxSize(900, 600));
        info = new KelTrackChartInfoView(frame, wxID_ANY);
        chart = new KelTrackChartView(frame, wxID_ANY);
        info->SetSize(0, 0, 200, 500);
        chart->SetSize(200, 0, 600, 500);
        chart->SetFrame(&services);
        chart->SetInfoView(info);
        info->SetChartView(chart);
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
        KelMessageBox::SetHook(nullptr);
    }
    KelScoreTrack* AddScore(int number, const Bytes& notes)
    {
        return AddScoreTrack(root, number, ScoreBody(2, {SubChunk("Mtsq", Join({notes, kEnd}))}));
    }
    KelMasterTrack* AddMaster()
    {
        auto* master = new KelMasterTrack(&root);
        Bytes body = {0, 0, 0, 0};
        const Bytes seq = {0x00, 0xB9, 0x03};
        const Bytes sub = SubChunk("Mssq", seq);
        body.insert(body.end(), sub.begin(), sub.end());
        master->SetTrackData(body);
        root.AddTrackTail(master, false);
        return master;
    }
    // The main window's view mode for the chart (the data accessor asks the program for it).
    void Attach()
    {
        for (KelTrack* track : root.GetTracks()) {
            if (auto* lanes = dynamic_cast<KelChartTrack*>(track)) {
                lanes->SetViewMode(0, KelTimeScale::kMsMode);
            }
        }
        chart->SetDataRoot(&root);
        info->SetDataRoot(&root);
        chart->OnInitialUpdate();
        info->OnInitialUpdate();
        wxTheApp->ProcessPendingEvents();
    }
    static void Send(wxWindow* window, wxEventType type, const wxPoint& client, bool left = true)
    {
        wxMouseEvent event(type);
        event.SetPosition(client);
        event.m_leftDown = left && type != wxEVT_LEFT_UP;
        event.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(event);
    }

    ScoreTestRoot root;
    RecordingSoundFrame services;
    wxFrame* frame = nullptr;
    KelTrackChartInfoView* info = nullptr;
    KelTrackChartView* chart = nullptr;
    std::vector<std::string> boxes;
};
