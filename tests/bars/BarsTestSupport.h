#pragma once
// A frame that parents the bars under test, with settings over a prepared program folder of edition 16,
// and a record of the commands the bars send it.

#include "app/base/KelAssertFilter.h"
#include "app/settings/KelAppSettings.h"
#include "tests/settings/KelTestHome.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <memory>
#include <vector>

class BarsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelInstallMenuIdAssertFilter();
        KelTempDir::WriteBytes(m_home / "program/EN/Vosk.ini", "[Setting]\r\n");
        settings = std::make_unique<KelAppSettings>(m_home / "data-in", m_home / "program");
        settings->SetEdition(16);
        frame = new wxFrame(nullptr, wxID_ANY, "VOSK", wxDefaultPosition, wxSize(800, 300));
        for (wxEventType type : {wxEVT_TOOL, wxEVT_BUTTON}) {
            frame->Bind(wxEventTypeTag<wxCommandEvent>(type),
                        [this](wxCommandEvent& e) { commands.push_back(e.GetId()); });
        }
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    std::vector<int> TakeCommands()
    {
        wxTheApp->ProcessPendingEvents();
        std::vector<int> taken;
        taken.swap(commands);
        return taken;
    }

    KelTestHome m_home;
    std::unique_ptr<KelAppSettings> settings;
    wxFrame* frame = nullptr;
    std::vector<int> commands;
};
