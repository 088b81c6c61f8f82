// Until the application object lands, the program opens its main window and nothing else.
#include <wx/wx.h>

namespace {

class KelBootstrapApp : public wxApp {
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "VOSK", wxDefaultPosition, wxSize(800, 600));
        frame->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(KelBootstrapApp);
