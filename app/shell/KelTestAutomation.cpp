/*
 * Drives and records an unattended start according to environment variables. The variables are
 * read at each call, so nothing is cached and an unset one counts as off. Log is the common
 * outlet: the message box hook, the screenshots and the window places write their lines through
 * it.
 */
#include "app/shell/KelTestAutomation.h"

#include "app/base/KelMessageBox.h"

#include <wx/log.h>
#include <wx/window.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace {

// Unset and empty both come back as an empty string; a string must not be built from a null
// pointer.
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Keeps a message on one log line: a line feed becomes a backslash and an n, and a backslash is
// doubled so the two can be told apart. Going byte by byte works in UTF-8, where neither byte
// occurs inside a longer character.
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
    // The file is opened and closed for each line, so lines already logged survive an abrupt end
    // of the program.
    std::ofstream(path, std::ios::app) << line << '\n';
}

void InstallMessageBoxHook()
{
    if (!IsActive()) {
        return;
    }
    // The toolkit's own reports go to standard error instead of a window nobody answers.
    delete wxLog::SetActiveTarget(new wxLogStderr);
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

int PlayPresses()
{
    const std::string text = Env("VOSK_TEST_PLAY");
    // A value of 3 gives 3; -2 and text that is no number give 0.
    return text.empty() ? 0 : std::max(0, std::atoi(text.c_str()));
}

std::string SoundCapturePath()
{
    return Env("VOSK_TEST_SOUND_WAV");
}

bool TakesScreenshots()
{
    return !Env("VOSK_TEST_SCREENSHOT_DIR").empty();
}

void Screenshot(wxWindow* window, const std::string& name)
{
    // The toolkit cannot read back what the X server shows, so the server's own framebuffer file is
    // copied, with the window's place beside it.
    const std::string dir = Env("VOSK_TEST_SCREENSHOT_DIR");
    const std::string framebuffer = Env("VOSK_TEST_FRAMEBUFFER");
    if (dir.empty() || framebuffer.empty() || !window) {
        return;
    }
    // Carries out the window's pending paints before the copy is taken.
    window->Update();
    std::ifstream in(framebuffer, std::ios::binary);
    std::ofstream out(dir + "/" + name + ".xwd", std::ios::binary);
    out << in.rdbuf();
    const wxRect r = window->GetScreenRect();
    std::ofstream(dir + "/" + name + ".rect") << r.x << ' ' << r.y << ' ' << r.width << ' ' << r.height << '\n';
    Log("SCREENSHOT " + name);
}

void LogWindowRect(const std::string& name, const wxWindow* window)
{
    // IsShownOnScreen is also false when a parent is hidden, so a pane in a hidden window is
    // logged as hidden.
    if (!window || !window->IsShownOnScreen()) {
        Log("RECT " + name + " hidden");
        return;
    }
    const wxRect r = window->GetScreenRect();
    Log("RECT " + name + " " + std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.width) +
        " " + std::to_string(r.height));
}

} // namespace KelTestAutomation
