#include "app/shell/KelTestAutomation.h"

#include "app/base/KelMessageBox.h"

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/window.h>

#include <cstdlib>
#include <fstream>

namespace {

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string Escape(const wxString& text)
{
    std::string out;
    for (char c : text.utf8_string()) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\\') {
            out += "\\\\";
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

namespace KelTestAutomation {

bool IsActive()
{
    return !Env("VOSK_TEST_LOG").empty();
}

void Log(const std::string& line)
{
    const std::string path = Env("VOSK_TEST_LOG");
    if (path.empty()) {
        return;
    }
    std::ofstream(path, std::ios::app) << line << '\n';
}

void InstallMessageBoxHook()
{
    if (!IsActive()) {
        return;
    }
    KelMessageBox::SetHook([](const KelMessageBoxRequest& r) {
        Log("MSG id=" + std::to_string(r.stringId) + " icon=" + std::to_string(static_cast<int>(r.icon)) +
            " buttons=" + std::to_string(static_cast<int>(r.buttons)) + " caption=" + Escape(r.caption) +
            " text=" + Escape(r.text));
        return KelDefaultAnswer(r.buttons);
    });
}

std::string ToolSettingAnswer()
{
    return Env("VOSK_TEST_TOOLSETTING");
}

bool QuitAfterStart()
{
    return Env("VOSK_TEST_QUIT") == "1";
}

bool TakesScreenshots()
{
    return !Env("VOSK_TEST_SCREENSHOT_DIR").empty();
}

void Screenshot(wxWindow* window, const std::string& name)
{
    const std::string dir = Env("VOSK_TEST_SCREENSHOT_DIR");
    if (dir.empty() || !window) {
        return;
    }
    const wxRect rect = window->GetScreenRect();
    if (rect.IsEmpty()) {
        return;
    }
    wxBitmap bitmap(rect.GetSize());
    {
        wxScreenDC screen;
        wxMemoryDC memory(bitmap);
        memory.Blit(0, 0, rect.width, rect.height, &screen, rect.x, rect.y);
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) {
        wxImage::AddHandler(new wxPNGHandler);
    }
    const std::string path = dir + "/" + name + ".png";
    if (bitmap.SaveFile(path, wxBITMAP_TYPE_PNG)) {
        Log("SCREENSHOT " + name);
    }
}

} // namespace KelTestAutomation
