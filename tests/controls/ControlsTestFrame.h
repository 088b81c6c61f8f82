/*
 * Gives each control test a shown frame whose handlers append every listed command event to one
 * list. TakePosted runs the pending events first and then empties that list, so a test gets what
 * arrived since its last call. The application object has to exist beforehand.
 */
#pragma once
// A frame that parents the controls under test and records what they post to it.

#include "app/controls/KelControlEvents.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include <vector>

struct KelPostedEvent {
    wxEventType type;
    // The client data pointer as received, neither owned nor freed here.
    void* data;
};

class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, "VOSK", wxDefaultPosition, wxSize(600, 400));
        for (wxEventType type : {wxEVT_KEL_TAB_CHANGED, wxEVT_KEL_LIST_COPY, wxEVT_KEL_LIST_PASTE,
                                 wxEVT_KEL_EDIT_COMMIT, wxEVT_KEL_EDIT_CANCEL}) {
            frame->Bind(wxEventTypeTag<wxCommandEvent>(type), [this](wxCommandEvent& e) {
                posted.push_back({e.GetEventType(), e.GetClientData()});
            });
        }
        frame->Show();
    }
    void TearDown() override
    {
        frame->Destroy();
        // Destroy only schedules a top-level window. This carries the deletion out while the
        // fixture captured by the handlers still exists.
        wxTheApp->ProcessPendingEvents();
    }
    std::vector<KelPostedEvent> TakePosted()
    {
        wxTheApp->ProcessPendingEvents();
        std::vector<KelPostedEvent> taken;
        taken.swap(posted);
        return taken;
    }

    wxFrame* frame = nullptr;
    std::vector<KelPostedEvent> posted;
};
