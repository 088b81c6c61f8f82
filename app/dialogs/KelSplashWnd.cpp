/*
 * Keeps at most one splash alive, held in g_current. ShowSplash creates it; timer ticks, keys and
 * clicks all lead to Advance, which swaps in the second picture and on the next call destroys the
 * window. Each way out goes through Gone, which does its work once: it removes the event filter,
 * clears g_current and calls the gone handler. The picture choice is read only when the second
 * picture is loaded.
 */
#include "app/dialogs/KelSplashWnd.h"

#include "app/dialogs/KelSplashPictures.h"

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/eventfilter.h>

namespace {

bool g_enabled = true;
int g_pictureChoice = 2;
KelSplashWnd* g_current = nullptr;

std::function<void()>& GoneHandler()
{
    static std::function<void()> handler;
    return handler;
}

std::function<wxBitmap(int)>& PictureLoader()
{
    static std::function<wxBitmap(int)> loader;
    return loader;
}

// Keys and clicks anywhere in the program move the splash on and go no further. A key arrives as a
// char hook and, unless that was taken, as a key press: one key counts once.
class KelSplashFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        const wxEventType type = event.GetEventType();
        const bool key = type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN;
        const bool click = type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN;
        KelSplashWnd* splash = KelSplashWnd::Current();
        if (!splash || (!key && !click)) {
            return Event_Skip;
        }
        // The key press belonging to a char hook carries the same timestamp. A hook at 5000
        // advances the splash and a key press at 5000 is swallowed, while one at 5100 advances
        // again. Zero means no hook is remembered.
        if (key && type == wxEVT_KEY_DOWN && m_lastKeyHook == event.GetTimestamp() && m_lastKeyHook != 0) {
            return Event_Processed;
        }
        // Stored before Advance, because that call can end in Gone, which deletes this filter. No
        // member may be touched afterwards.
        m_lastKeyHook = type == wxEVT_CHAR_HOOK ? event.GetTimestamp() : 0;
        splash->Advance();
        return Event_Processed;
    }

private:
    long m_lastKeyHook = 0;
};

} // namespace

void KelSplashWnd::SetEnabled(bool on)
{
    g_enabled = on;
}

void KelSplashWnd::SetPictureChoice(int choice)
{
    g_pictureChoice = choice;
}

int KelSplashWnd::PictureOfChoice(int choice)
{
    switch (choice) {
    case 1:
        return 1383;
    case 2:
        return 1382;
    case 3:
        return 1384;
    default:
        return 0;
    }
}

KelSplashWnd* KelSplashWnd::Current()
{
    return g_current;
}

void KelSplashWnd::SetGoneHandler(std::function<void()> handler)
{
    GoneHandler() = std::move(handler);
}

void KelSplashWnd::SetPictureLoader(std::function<wxBitmap(int)> loader)
{
    PictureLoader() = std::move(loader);
}

wxBitmap KelSplashWnd::LoadPicture(int id)
{
    return PictureLoader() ? PictureLoader()(id) : KelDrawSplashPicture(id);
}

void KelSplashWnd::ShowSplash(wxWindow* parent)
{
    if (!g_enabled || g_current) {
        return;
    }
    auto* splash = new KelSplashWnd;
    g_current = splash;
    if (splash->CreateForStage(parent)) {
        splash->Update();
    } else {
        // The gone handler runs even though nothing was shown, so whatever waits for the splash to
        // go is still released. The destructor's own call to Gone then does nothing.
        splash->Gone();
        delete splash;
    }
}

KelSplashWnd::KelSplashWnd() : m_timer(this, kTimerId)
{
}

KelSplashWnd::~KelSplashWnd()
{
    Gone();
}

bool KelSplashWnd::Destroy()
{
    // The window object lives on until idle time, and a tick in between would call Advance again.
    m_timer.Stop();
    Gone();
    return wxFrame::Destroy();
}

bool KelSplashWnd::LoadStagePicture(int stage)
{
    m_stage = stage;
    const int id = stage == 0 ? kCommonPicture : PictureOfChoice(g_pictureChoice);
    m_bitmap = id ? LoadPicture(id) : wxNullBitmap;
    m_shownPicture = m_bitmap.IsOk() ? id : 0;
    return m_bitmap.IsOk();
}

bool KelSplashWnd::CreateForStage(wxWindow* parent)
{
    // Without the common picture the splash starts at the second one; with neither there is no
    // window. m_stage is left at the stage that was loaded last.
    if (!LoadStagePicture(0) && !LoadStagePicture(1)) {
        return false;
    }
    const int createdAt = m_stage;
    if (!Create(parent, wxID_ANY, "VOSK", wxPoint(0, 0), m_bitmap.GetSize(),
                wxBORDER_NONE | wxSTAY_ON_TOP)) {
        return false;
    }
    SetCursor(*wxSTANDARD_CURSOR);
    // The picture is painted on a child of its size: GTK gives a top-level window without children
    // no size of its own.
    m_canvas = new wxWindow(this, wxID_ANY, wxPoint(0, 0), m_bitmap.GetSize());
    m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_canvas->Bind(wxEVT_PAINT, &KelSplashWnd::OnPaint, this);
    SetSize(m_bitmap.GetSize());
    Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Advance(); });
    m_filter = new KelSplashFilter;
    wxEvtHandler::AddFilter(m_filter);
    CentreOnScreen();
    Show();
    Raise();
    // The timer repeats, so two pictures get one second each and a lone second picture gets two. A
    // key 400 ms into the first picture leaves the second one the remaining 600 ms, as the timer
    // is not restarted.
    m_timer.Start(createdAt == 0 ? 1000 : 2000);
    return true;
}

void KelSplashWnd::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(m_canvas);
    if (m_bitmap.IsOk()) {
        dc.DrawBitmap(m_bitmap, 0, 0);
    }
}

void KelSplashWnd::Advance()
{
    if (m_gone) {
        return;
    }
    if (m_stage == 0) {
        // The window keeps its size and place; the timer keeps its period.
        LoadStagePicture(1);
        m_canvas->Refresh();
        m_canvas->Update();
        return;
    }
    Destroy();
    // Repaints at once the area the splash covered. GetTopWindow can return the splash itself when
    // no main window is set.
    if (wxWindow* main = wxTheApp ? wxTheApp->GetTopWindow() : nullptr; main && main != this) {
        main->Refresh();
        main->Update();
    }
}

void KelSplashWnd::Gone()
{
    if (m_gone) {
        return;
    }
    // Set first so that a nested call returns at once. The handler comes last, when Current()
    // already gives null.
    m_gone = true;
    if (m_filter) {
        wxEvtHandler::RemoveFilter(m_filter);
        delete m_filter;
        m_filter = nullptr;
    }
    if (g_current == this) {
        g_current = nullptr;
    }
    if (GoneHandler()) {
        GoneHandler()();
    }
}
