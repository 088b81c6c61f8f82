/*
 * Builds the program's main window, restores its state from the settings and writes that state
 * back on closing. Creation runs in a fixed order: menus and command routing, the four panes, the
 * bars, the status bar, and then the stored layout, placement and time axis, which need those
 * windows to exist. A monitor thread reports playback by queueing events to the frame, so the
 * windows are touched on the main thread. Closing saves first and lets the base class go on;
 * destruction then detaches the bars and the player from the frame before its members go.
 */
#include "app/mainframe/CMainFrame.h"

#include "app/bars/KelBarMessages.h"
#include "app/bars/KelLoadMonitorBar.h"
#include "app/bars/KelMainDialogBars.h"
#include "app/bars/KelTimeDisplay.h"
#include "app/bars/KelZoomToolBar.h"
#include "app/commands/KelCommandRouter.h"
#include "app/commands/KelCommandTable.h"
#include "app/commands/KelMenuBuilder.h"
#include "app/commands/KelWindowOpeners.h"
#include "app/document/KelDocument.h"
#include "app/mainframe/KelFrameRouteContext.h"
#include "app/mainframe/KelGraphicsPaneSlot.h"
#include "app/mainframe/KelMainSplitter.h"
#include "app/mainframe/KelPagePaneSlot.h"
#include "app/mainframe/KelPanePlaceholder.h"
#include "app/mainframe/KelTrackChartPaneSlot.h"
#include "app/settings/KelAppSettings.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "content/monitor/KelLoadMonitor.h"
#include "core/accessor/KelDataAccessor.h"
#include "editors/page/KelPageEditViewAtTime.h"
#include "resources/strings/KelStrings.h"
#include "terminal/emulator/KelEmulatorController.h"
#include "views/sound/KelPlayInfoToolBar.h"
#include "views/sound/KelScoreTrackSelectBar.h"

#include <wx/filedlg.h>
#include <wx/filehistory.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <algorithm>

// The monitor thread's callbacks post the first two. They travel through the frame's event queue,
// so their handlers run on the main thread.
wxDEFINE_EVENT(wxEVT_KEL_PLAY_POSITION, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_PLAY_END, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_AFTER_CREATE, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_REFRESH_CLOSE, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_KEL_CHECK_IMAGE_LIMIT, wxCommandEvent);

namespace {

constexpr const char* kMainWindow = "Main Window";
constexpr int kPaneStatusWidth1 = 150;
constexpr int kPaneStatusWidth2 = 500;
constexpr int kPaneStatusMax0 = 200;
constexpr const char* kPerspectiveValue = "Perspective";
constexpr std::uint32_t kTextNoRecentFiles = 199100;

KelAppSettings& SettingsOf(const KelMainFrameContext& context)
{
    // The frame cannot live without its settings: the program always passes the application's.
    wxASSERT(context.settings);
    return *context.settings;
}

// True only when the stored bytes were read and also parsed; otherwise the contents of out are not
// to be used.
bool ReadPlacement(const KelAppSettings& settings, KelWindowPlacement& out)
{
    std::uint8_t bytes[KelWindowPlacement::kSize] = {};
    return settings.ReadIniStruct(kMainWindow, "Placement", bytes, sizeof bytes) &&
           out.FromBytes(bytes, sizeof bytes);
}

// Runs while the arguments for the base class are evaluated, before any member of the frame
// exists. It therefore reads the placement from the context's settings itself, and PreCreateWindow
// reads it a second time to keep it.
long CreationStyle(const KelMainFrameContext& context)
{
    long style = wxDEFAULT_FRAME_STYLE;
    KelWindowPlacement placement;
    if (ReadPlacement(SettingsOf(context), placement) &&
        placement.showCmd == KelWindowPlacement::kShowMaximized) {
        style |= wxMAXIMIZE;
    }
    return style;
}

// The memory indicator bars have no case of their own and share the default caption.
wxString BarCaption(int barId)
{
    switch (barId) {
    case kBarMainTool:
        return "Standard";
    case kBarZoom:
        return "Zoom";
    case kBarEdit:
        return "Block";
    case kBarPageZoom:
        return "Page Zoom";
    case kBarPageLayout:
        return "Page Layout";
    case kBarObjectEdit:
        return "Object";
    case kBarPlane:
        return "Plane";
    case kBarPlay:
        return "Play";
    case kBarVolume:
        return "Volume";
    case kBarEmulator:
        return "Emulator";
    case kBarPlayInfo:
        return "Play Information";
    case kBarQuantize:
        return "Quantize";
    case kBarScoreTrackSelect:
        return "Score Track";
    default:
        return "Memory";
    }
}

// The bar's id as text is the name under which the layout manager finds the pane and which a saved
// perspective stores. Changing the ids or this format would cut stored layouts off from their
// bars.
wxString PaneName(int barId)
{
    return wxString::Format("%d", barId);
}

} // namespace

// Fills the hooks that the context leaves empty with working defaults, picks the transport and
// then creates the window's contents. The hook for modal dialogs is copied as it comes, without a
// default. A constructor has no result to return, so m_created keeps whether creation succeeded.
CMainFrame::CMainFrame(wxDocManager* manager, const KelMainFrameContext& context)
    : wxDocParentFrameAny<KelFrameWnd>(manager, nullptr, wxID_ANY, "VOSK", wxDefaultPosition,
                                       wxSize(1120, 780), CreationStyle(context)),
      m_context(context), m_settings(SettingsOf(context))
{
    // The default looks up the current document on each call, so it follows a change of document.
    // It gives null while there is no document or the current one is not a KelDocument.
    if (!m_context.dataRoot) {
        m_context.dataRoot = [manager]() -> KelDataRoot* {
            auto* doc = manager ? wxDynamicCast(manager->GetCurrentDocument(), KelDocument) : nullptr;
            return doc ? &doc->GetDataRoot() : nullptr;
        };
    }
    m_launch = m_context.launch ? m_context.launch
                                : [](const std::string& url) { return wxLaunchDefaultBrowser(wxString::FromUTF8(url)); };
    m_openDocument = m_context.openDocument ? m_context.openDocument : [manager](const wxString& path) {
        if (manager) {
            manager->CreateDocument(path, wxDOC_SILENT);
        }
    };
    m_runModal = m_context.runModal;
    m_chooseFile = m_context.chooseFile ? m_context.chooseFile
                                        : [this](const wxString& filter, const wxString& extension) {
                                              wxFileDialog dialog(this, wxFileSelectorPromptStr,
                                                                  wxString::FromUTF8(m_settings.GetLastFolder()),
                                                                  wxEmptyString, filter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
                                              if (dialog.ShowModal() != wxID_OK) {
                                                  return wxString();
                                              }
                                              wxString path = dialog.GetPath();
                                              // A typed name without an extension gets the given
                                              // one unless a file of exactly that name exists.
                                              // With the extension "abc", "tune" becomes
                                              // "tune.abc", while "tune.x" stays as typed.
                                              if (wxFileName(path).GetExt().empty() && !wxFileName::FileExists(path)) {
                                                  path += "." + extension;
                                              }
                                              return path;
                                          };
    m_ownerLink.ExchangeLink(reinterpret_cast<KelLinkValue>(this));
    // The context's transport wins; only without one is a transport made around the controller.
    // m_transport then points into m_ownTransport, which must live as long as it is used. With
    // neither, m_transport stays null, which is why its users test it.
    m_transport = m_context.transport;
    if (!m_transport && m_context.controller) {
        m_ownTransport = KelMakeControllerTransport(*m_context.controller);
        m_transport = m_ownTransport.get();
    }
    m_created = PreCreateWindow() && OnCreate();
}

// The playing side is shut down first, while the bars still exist. The layout manager must then be
// uninitialised before the window it manages is gone, as wxAuiManager requires.
CMainFrame::~CMainFrame()
{
    OnDestroy();
    m_aui.UnInit();
}

// Keeps the placement for ApplyPlacement and forms the application title, which UpdateFrameTitle
// and SetLabel later put after the document's name.
bool CMainFrame::PreCreateWindow()
{
    // A maximised placement already went into the creation style.
    m_hasSavedPlacement = ReadPlacement(m_settings, m_savedPlacement);
    m_appTitle = wxString::FromUTF8(KelMainTitle(m_context.playMode, m_context.editionCode,
                                                 m_context.developerMode, m_context.contentsClass));
    SetTitle(m_appTitle);
    return true;
}

void CMainFrame::UpdateFrameTitle()
{
    wxDocument* doc = GetDocumentManager() ? GetDocumentManager()->GetCurrentDocument() : nullptr;
    SetTitle(doc ? doc->GetUserReadableName() + " - " + m_appTitle : m_appTitle);
}

void CMainFrame::SetLabel(const wxString& documentName)
{
    // The document's name comes first, as in every document window of the program.
    SetTitle(documentName.empty() ? m_appTitle : documentName + " - " + m_appTitle);
}

void CMainFrame::BuildMenuBar(wxDocManager* manager)
{
    const KelBuiltMenuBar built = KelBuildMenuBar(KelMainMenuLayout(), KelMainFrameCommands());
    m_recentMenu = built.lists.at(kCmdRecentFileFirst);
    SetMenuBar(built.bar);
    if (wxFileHistory* history = manager ? manager->GetFileHistory() : nullptr) {
        // UseMenu only registers the menu for files added from now on; the files already in the
        // history need the second call to appear.
        history->UseMenu(m_recentMenu);
        history->AddFilesToMenu(m_recentMenu);
    }
    SyncRecentFilesPlaceholder();
}

// Brings the grey line in step with the history and can be called at any time: it changes the menu
// only when the line is missing from an empty list or still present in a filled one. It does
// nothing before BuildMenuBar has set the menu.
void CMainFrame::SyncRecentFilesPlaceholder()
{
    if (!m_recentMenu) {
        return;
    }
    // An empty list shows one grey line rather than an empty box.
    wxFileHistory* history = GetDocumentManager() ? GetDocumentManager()->GetFileHistory() : nullptr;
    const bool empty = !history || history->GetCount() == 0;
    wxMenuItem* placeholder = m_recentEmptyId ? m_recentMenu->FindItem(m_recentEmptyId) : nullptr;
    if (empty && !placeholder) {
        // The id is reserved once and reused when the line has to come back. FindItem with that id
        // is what tells whether the line is in the menu now.
        m_recentEmptyId = m_recentEmptyId ? m_recentEmptyId : wxWindow::NewControlId();
        m_recentMenu->Append(m_recentEmptyId, wxString::FromUTF8(KelLoadString(kTextNoRecentFiles)))->Enable(false);
    } else if (!empty && placeholder) {
        m_recentMenu->Destroy(placeholder);
        // The history put a separator after the grey line when its first file came.
        if (m_recentMenu->GetMenuItemCount() > 0 && m_recentMenu->FindItemByPosition(0)->IsSeparator()) {
            m_recentMenu->Destroy(m_recentMenu->FindItemByPosition(0));
        }
    }
}

// Creates the contents step by step; a false result leaves the later steps undone. The panes come
// before the bars because the quantize and score track bars depend on the chart pane, and the bars
// come before LoadBarLayout because a layout can only be applied to panes the manager already
// knows.
bool CMainFrame::OnCreate()
{
    BuildMenuBar(GetDocumentManager());
    RemoveMenuItemsByMode();
    Bind(wxEVT_MENU_OPEN, &CMainFrame::OnInitMenu, this);
    // Menus, tool bars and dialog bars send their commands here; each reaches its row of the table.
    if (m_context.commands) {
        m_routeContext = std::make_unique<KelFrameRouteContext>(*m_context.commands, *this);
    }
    KelRouteCommands(*this, KelMainFrameCommands(), m_routeContext.get());
    m_aui.SetManagedWindow(this);
    m_aui.SetFlags(wxAUI_MGR_DEFAULT | wxAUI_MGR_LIVE_RESIZE);
    if (!OnCreateClient()) {
        return false;
    }
    if (!CreateBars() || !CreateStatusBarPanes()) {
        return false;
    }
    m_dragModeMoveInfo = m_settings.ReadIniInt("KEL", "DragmodeMoveinfo", 1) != 0;
    m_drawRsGuideline = m_settings.ReadIniInt(kMainWindow, "DrawRsGuideline", 1) != 0;
    m_drawOdGuideline = m_settings.ReadIniInt(kMainWindow, "DrawOdGuideline", 1) != 0;
    // The two guideline flags are kept in the frame even when the slot holds no page view to
    // receive them.
    if (KelPageEditViewAtTime* page = KelGetPageView(GetPane00())) {
        page->SetDrawRsGuideline(m_drawRsGuideline);
        page->SetDrawOdGuideline(m_drawOdGuideline);
    }
    CreateIndicatorBars();
    ShowContentsStatus();
    ShowItemStatus(nullptr);
    LoadBarLayout();
    LoadIndicatorRecords();
    ApplyPlacement();
    ApplyTimeAxis();
    ApplyTimeCodeSettings();
    LoadEmulatorPreset();
    Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
    Bind(wxEVT_KEL_ZOOM_CHOSEN, [this](wxCommandEvent& event) { OnZoomChosen(event.GetInt()); });
    Bind(wxEVT_KEL_REFRESH_CLOSE, [](wxCommandEvent&) {});
    Bind(wxEVT_KEL_AFTER_CREATE, [this](wxCommandEvent&) { OnAfterCreate(); });
    BindPrivateMessages();
    // Remembers the rectangle of the window in its normal state, which SaveLayoutAndSettings
    // stores even if the window is maximised by then. Sizes set while the window is hidden are
    // ignored. Skip lets the base class still lay out its children.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        if (!IsMaximized() && !IsIconized() && IsShown()) {
            m_normalRect = GetRect();
        }
    });
    // Same rule as for sizes; moving a window does not have to send a size event, so both are
    // needed.
    Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
        event.Skip();
        if (!IsMaximized() && !IsIconized() && IsShown()) {
            m_normalRect = GetRect();
        }
    });
    // Queued rather than called, so it runs from the event loop after the constructor has
    // returned.
    wxQueueEvent(this, new wxCommandEvent(wxEVT_KEL_AFTER_CREATE));
    // Started last, since its callbacks read members set up above and queue events whose handlers
    // should be bound by then.
    StartMonitorThread();
    return true;
}

// Fills the splitter with the page and graphics panes above and the information and chart panes
// below. The stored "Kind" decides only the lower pair: the piano roll value gives its two
// placeholders, any other value the track chart. With the sizes here, the first column becomes 160
// wide, from the information pane, and the first row 400 high, from the page pane.
bool CMainFrame::OnCreateClient()
{
    m_splitter = new KelMainSplitter(this);
    const int kind = m_settings.ReadIniInt("Track", "Kind", 1);
    const bool pianoRoll = kind == KelPanePlaceholder::kKindPianoRoll;
    const int lowerKind = pianoRoll ? KelPanePlaceholder::kKindPianoRoll : KelPanePlaceholder::kKindChart;
    auto* page = KelCreatePageSlot(m_splitter->GetRow(0), KelPaneId(0, 0), wxSize(480, 400), &m_settings);
    auto* graphics = KelCreateGraphicsTrackSlot(m_splitter->GetRow(0), KelPaneId(0, 1), wxSize(480, 400));
    auto* info = pianoRoll ? new KelPanePlaceholder(m_splitter->GetRow(1), KelPaneId(1, 0),
                                                    "KelTrackPianoRollInfoView", lowerKind, wxSize(160, 400))
                           : KelCreateTrackChartInfoSlot(m_splitter->GetRow(1), KelPaneId(1, 0), wxSize(160, 400));
    auto* chart = pianoRoll ? new KelPanePlaceholder(m_splitter->GetRow(1), KelPaneId(1, 1), "KelTrackPianoRollView",
                                                     lowerKind, wxSize(480, 400))
                            : KelCreateTrackChartSlot(m_splitter->GetRow(1), KelPaneId(1, 1), wxSize(480, 400));
    // As the static splitter keeps it: a column takes the width of the pane created last in it, a row
    // the height.
    m_splitter->SetPanes(page, graphics, info, chart, info->GetInitialSize().x, page->GetInitialSize().y);
    // LoadBarLayout finds this pane again by the name "client", so the two must match.
    m_aui.AddPane(m_splitter, wxAuiPaneInfo().Name("client").CenterPane().PaneBorder(false));
    if (KelPageEditViewAtTime* view = KelGetPageView(page)) {
        view->SetCurrentTime(0);
        view->SelectFirstOfBlock();
    }
    chart->SetFocus();
    return true;
}

void CMainFrame::AddBarPane(wxWindow* bar, int barId, const wxString& caption)
{
    // Bars start hidden; the layout decides which show.
    m_aui.AddPane(bar, wxAuiPaneInfo()
                           .Name(PaneName(barId))
                           .Caption(caption)
                           .ToolbarPane()
                           .Top()
                           .Gripper(true)
                           .LeftDockable(true)
                           .RightDockable(true)
                           .Floatable(true)
                           .Hide());
}

// Makes the bars and hands them to the layout manager. It fails when the combo box of the zoom bar
// or of the play information bar cannot be made, and OnCreate then fails with it.
bool CMainFrame::CreateBars()
{
    const auto makeToolBar = [this](int barId) {
        auto* bar = new KelToolBarBase(this, barId);
        bar->LoadTools(KelToolBarCommands(barId));
        return bar;
    };
    m_mainToolBar = makeToolBar(kBarMainTool);
    m_zoomBar = new KelZoomToolBar(this, kBarZoom);
    m_zoomBar->LoadTools(KelToolBarCommands(kBarZoom));
    m_zoomBar->AddRepeatCommand(32778);
    m_zoomBar->AddRepeatCommand(32779);
    if (!m_zoomBar->CreateZoomCombo(this)) {
        return false;
    }
    m_editBar = makeToolBar(kBarEdit);
    m_pageZoomBar = makeToolBar(kBarPageZoom);
    m_pageLayoutBar = makeToolBar(kBarPageLayout);
    m_objectEditBar = makeToolBar(kBarObjectEdit);
    m_planeBar = makeToolBar(kBarPlane);
    m_playBar = new KelPlayBar(this, kBarPlay);
    m_playBar->InitBar();
    // The transport is looked up when the volume changes, not when the bar is made, and may be
    // missing; the bar then changes its own value only.
    m_volumeBar = new KelVolumeBar(this, kBarVolume, m_settings, [this](int volume) {
        if (m_transport) {
            m_transport->SetVolume(volume);
        }
    });
    m_volumeBar->InitBar();
    m_emulatorBar = makeToolBar(kBarEmulator);
    m_playInfoBar = new KelPlayInfoToolBar(this, kBarPlayInfo);
    m_playInfoBar->LoadTools(KelToolBarCommands(kBarPlayInfo));
    if (!m_playInfoBar->CreateCombo(this)) {
        return false;
    }
    // The bar asks the chart pane for its time mode through this callback instead of holding a
    // copy. After a change of mode it therefore needs only a Refresh, as ApplyTimeAxis does.
    m_quantizeBar = new KelQuantizeBar(this, kBarQuantize, m_settings, [this] {
        const KelPanePlaceholder* chart = GetPane11();
        return chart ? chart->GetTimeScale().GetTimeMode() : 0;
    });
    m_quantizeBar->InitBar();
    // Comes after the bars are made, because GetBar returns the member pointers, and a bar not
    // made yet would reach the manager as null.
    for (int barId : KelTwelveBars()) {
        AddBarPane(GetBar(barId), barId, BarCaption(barId));
    }
    // The frame's own read-out is not on any bar.
    m_timeDisplay = new KelTimeDisplay(this, wxID_ANY);
    // Stays hidden here, but ApplyTimeAxis sets its mode without a null test, so it must exist
    // before that call.
    m_timeDisplay->Hide();
    return true;
}

bool CMainFrame::CreateStatusBarPanes()
{
    m_statusBar = CreateStatusBar(3, wxSTB_DEFAULT_STYLE, kBarStatus);
    if (!m_statusBar) {
        return false;
    }
    // The first field takes a third of the client width less 100, held between 0 and 200: a client
    // width of 1120 gives 373 - 100 = 273, cut to 200, and a width of 600 gives 100. The lower
    // bound matters because wxStatusBar reads a negative width as a share of the free space.
    const int defaultWidth = GetClientSize().x / 3;
    const int widths[3] = {std::max(0, std::min(defaultWidth - 100, kPaneStatusMax0)), kPaneStatusWidth1,
                           kPaneStatusWidth2};
    m_statusBar->SetStatusWidths(3, widths);
    m_statusBar->SetStatusText(" ", 1);
    m_statusBar->SetStatusText(" ", 2);
    return true;
}

// Pairs the indicator bars with the keys of their stored records. The list is put together from
// the members on each call, so it holds usable bars only after CreateIndicatorBars. Its order must
// match the defaults in LoadIndicatorRecords, and changing a key loses the stored record.
std::vector<CMainFrame::IndicatorSlot> CMainFrame::IndicatorSlots() const
{
    std::vector<IndicatorSlot> slots = {
        {kBarGroupIndicator, "group memory indicator", m_groupIndicatorBar},
        {kBarStaticIndicator, "static memory indicator", m_staticIndicatorBar},
        {kBarDynamicIndicator, "dynamic memory indicator", m_dynamicIndicatorBar},
        {kBarImageIndicator, "Image development indicator", m_imageIndicatorBar},
    };
    if (IsEdition34()) {
        slots.push_back(
            {kBarIntegrationIndicator, "Ziviz integration memory indicator", m_integrationIndicatorBar});
    }
    return slots;
}

// Creates the indicator bars side by side in the lowest bottom row and the score track bar in a
// row of its own. They start hidden; LoadIndicatorRecords later shows the indicators that were
// visible.
void CMainFrame::CreateIndicatorBars()
{
    // Addresses of the members, so that the loop can store each new bar in its own one. This array
    // and the ids run in parallel.
    KelLoadMonitorBar** bars[] = {&m_groupIndicatorBar, &m_staticIndicatorBar, &m_dynamicIndicatorBar,
                                  &m_imageIndicatorBar, &m_integrationIndicatorBar};
    const int ids[] = {kBarGroupIndicator, kBarStaticIndicator, kBarDynamicIndicator, kBarImageIndicator,
                       kBarIntegrationIndicator};
    // Without the fifth bar its member is left alone; IndicatorSlots leaves it out by the same
    // test, and the two tests must stay alike.
    const int count = IsEdition34() ? 5 : 4;
    for (int i = 0; i < count; ++i) {
        *bars[i] = new KelLoadMonitorBar(this, ids[i]);
        m_aui.AddPane(*bars[i], wxAuiPaneInfo()
                                    .Name(PaneName(ids[i]))
                                    .Caption(BarCaption(ids[i]))
                                    .ToolbarPane()
                                    .Bottom()
                                    .Row(0)
                                    .Position(i)
                                    .Hide());
    }
    m_scoreTrackSelectBar = new KelScoreTrackSelectBar(this, kBarScoreTrackSelect);
    m_aui.AddPane(m_scoreTrackSelectBar, wxAuiPaneInfo()
                                             .Name(PaneName(kBarScoreTrackSelect))
                                             .Caption(BarCaption(kBarScoreTrackSelect))
                                             .ToolbarPane()
                                             .Bottom()
                                             .Row(1)
                                             .Hide());
    // The score track bar belongs to the piano roll. LoadBarLayout decides its visibility again
    // after loading a stored layout, which could have changed it.
    const KelPanePlaceholder* chart = GetPane11();
    if (chart && chart->GetDisplayKind() == KelPanePlaceholder::kKindPianoRoll) {
        RebuildTrackBar();
        m_aui.GetPane(m_scoreTrackSelectBar).Show();
    }
}

// The neighbour must already have its final side, layer, row and position, because these are
// copied from it. With the neighbour at position 1 and other bars at 2 and 3, those move to 3 and
// 4 and the new bar takes 2. Hidden and floating panes are not moved.
void CMainFrame::DockRightOf(int barId, int neighbourId)
{
    // As docking at the neighbour's rectangle moved one pixel right: the bar comes right after the
    // neighbour in its row, and the bars after it move on by one.
    wxAuiPaneInfo& neighbour = m_aui.GetPane(PaneName(neighbourId));
    wxAuiPaneInfo& bar = m_aui.GetPane(PaneName(barId));
    wxAuiPaneInfoArray& panes = m_aui.GetAllPanes();
    for (size_t i = 0; i < panes.GetCount(); ++i) {
        wxAuiPaneInfo& p = panes.Item(i);
        if (&p != &bar && p.IsShown() && p.IsDocked() && p.dock_direction == neighbour.dock_direction &&
            p.dock_layer == neighbour.dock_layer && p.dock_row == neighbour.dock_row &&
            p.dock_pos > neighbour.dock_pos) {
            ++p.dock_pos;
        }
    }
    bar.Dock()
        .Direction(neighbour.dock_direction)
        .Layer(neighbour.dock_layer)
        .Row(neighbour.dock_row)
        .Position(neighbour.dock_pos + 1)
        .Show();
}

// Sets up the arrangement used when no stored layout applies. The order of the calls counts, since
// each bar is placed relative to one placed before it.
void CMainFrame::DockFirstStart()
{
    m_aui.GetPane(PaneName(kBarMainTool)).Top().Row(0).Position(0).Show();
    DockRightOf(kBarZoom, kBarMainTool);
    DockRightOf(kBarPageZoom, kBarZoom);
    DockRightOf(kBarPageLayout, kBarPageZoom);
    DockRightOf(kBarObjectEdit, kBarPageLayout);
    m_aui.GetPane(PaneName(kBarEdit)).Top().Row(1).Position(0).Show();
    // Later insertions push these two along. Play and volume start at 1 and 2, then plane,
    // emulator, play information and quantize go in ahead of them, so the row ends as edit 0,
    // plane 1, emulator 2, play information 3, quantize 4, play 5 and volume 6.
    DockRightOf(kBarPlay, kBarEdit);
    DockRightOf(kBarVolume, kBarPlay);
    DockRightOf(kBarPlane, kBarEdit);
    DockRightOf(kBarEmulator, kBarPlane);
    DockRightOf(kBarPlayInfo, kBarEmulator);
    DockRightOf(kBarQuantize, kBarPlayInfo);
}

// Puts the first-start arrangement in place in any case and then lets a stored layout replace it.
// The registry key is made from the edition and the play mode, and SaveLayoutAndSettings must form
// it in the same way.
void CMainFrame::LoadBarLayout()
{
    m_profileName = KelBarProfileName(m_context.editionCode, m_context.playMode);
    const std::string summaryKey = KelBarSummaryKey(m_context.editionCode, m_context.playMode);
    KelRegistry& registry = m_settings.GetRegistry();
    DockFirstStart();
    // A missing "Bars" value reads as -1 and counts as nothing saved. SaveLayoutAndSettings writes
    // the number of panes less one, which is 0 or more because the client pane is in the count.
    const bool saved = registry.KeyExists(summaryKey) && registry.GetInt(summaryKey, "Bars", -1) >= 0;
    if (saved) {
        // The false argument holds back the redraw, so the corrections below are made before the
        // single Update at the end.
        const std::string layout = registry.GetString(summaryKey, kPerspectiveValue, "");
        // A layout that does not load leaves the first-start one.
        if (!layout.empty() && !m_aui.LoadPerspective(wxString::FromUTF8(layout), false)) {
            DockFirstStart();
        }
        // The client and the piano roll's bar follow the window, never a stored layout.
        m_aui.GetPane("client").CenterPane().Show();
        const KelPanePlaceholder* chart = GetPane11();
        m_aui.GetPane(m_scoreTrackSelectBar)
            .Show(chart && chart->GetDisplayKind() == KelPanePlaceholder::kKindPianoRoll);
    }
    m_aui.Update();
}

// Restores mask and visibility of the indicator bars and registers them with the load monitor. It
// runs after LoadBarLayout, so these records win over what a stored layout says about the same
// bars.
void CMainFrame::LoadIndicatorRecords()
{
    m_grouping = m_settings.ReadIniInt(kMainWindow, "grouping", 1) != 0;
    // Each record is a visible flag and a mask, in the order of IndicatorSlots. The group bar's
    // mask joins those of the static bar (2) and the image bar (4) to 6, and with the integration
    // bar (8) to 14; it is the one shown by default.
    const IndicatorRecord defaults[] = {{1, IsEdition34() ? 14 : 6}, {0, 2}, {0, 1}, {0, 4}, {0, 8}};
    const std::vector<IndicatorSlot> slots = IndicatorSlots();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        IndicatorRecord record = defaults[i];
        IndicatorRecord stored{};
        // Read into a separate record, so that a failed read cannot spoil the default.
        if (m_settings.ReadIniStruct(kMainWindow, slots[i].key, &stored, sizeof stored)) {
            record = stored;
        }
        slots[i].bar->SetIndicatorMask(static_cast<std::uint32_t>(record.mask));
        m_aui.GetPane(slots[i].bar).BestSize(slots[i].bar->GetMinSize()).Show(record.visible != 0);
        // The monitor is handed plain pointers to the bars; OnDestroy takes them out again before
        // the frame's windows are destroyed.
        if (m_context.loadMonitor) {
            m_context.loadMonitor->AddBar(slots[i].bar);
        }
    }
    if (m_context.loadMonitor) {
        m_context.loadMonitor->UpdateBars();
    }
    m_aui.Update();
}

// Without a saved placement the window is shown at once with the size given to the constructor.
// With one it gets the stored rectangle and stays hidden.
void CMainFrame::ApplyPlacement()
{
    if (!m_hasSavedPlacement) {
        Show();
        return;
    }
    // Applied hidden: the application shows the window, and a maximised state came with the style.
    const KelWindowPlacement& p = m_savedPlacement;
    // Set directly, because the size and move handlers are not bound yet and would ignore a hidden
    // window. A window that starts maximised thus still saves its normal rectangle. Left 100 and
    // right 900 give a width of 800.
    m_normalRect = wxRect(p.left, p.top, p.right - p.left, p.bottom - p.top);
    SetSize(m_normalRect);
}

// Gives the graphics and chart panes, the time displays, the zoom bar and the quantize bar one
// common time mode and zoom. It needs the panes and bars, so it runs after both are made.
void CMainFrame::ApplyTimeAxis()
{
    KelPanePlaceholder* graphics = GetPane01();
    KelPanePlaceholder* chart = GetPane11();
    // Only a stored 1 selects milliseconds; any other value, and a missing one, gives ticks and
    // the measure display.
    const bool ms = m_settings.ReadIniInt(kMainWindow, "Time axis", 0) == 1;
    const int mode = ms ? KelTimeScale::kMsMode : KelTimeScale::kTickMode;
    const int display = ms ? KelTimeDisplay::kModeHmsTenths : KelTimeDisplay::kModeMeasureBeat;
    if (graphics) {
        graphics->GetTimeScale().SetTimeMode(mode);
    }
    m_timeDisplay->SetDisplayMode(display);
    if (KelTimeDisplay* play = GetPlayBarTimeDisplay()) {
        play->SetDisplayMode(display);
    }
    if (chart) {
        chart->GetTimeScale().SetTimeMode(mode);
    }
    const int magnification =
        KelClampAxisMagnification(m_settings.ReadIniInt(kMainWindow, "axis magnification", 35));
    // The stored magnification is in the millisecond mode's unit whichever axis is in use, and is
    // converted here to the pane's mode. SaveLayoutAndSettings converts it back, so both sides
    // must keep to that unit.
    const int paneMode = graphics ? graphics->GetTimeScale().GetTimeMode() : mode;
    m_zoom = KelTimeScale::ConvertZoom(magnification, KelTimeScale::kMsMode, paneMode);
    for (KelPanePlaceholder* pane : {graphics, chart}) {
        if (pane) {
            pane->GetTimeScale().SetZoom(m_zoom);
        }
    }
    // The mode goes first because m_zoom is expressed in that mode's unit.
    m_zoomBar->SetTimeMode(paneMode);
    m_zoomBar->SelectZoom(m_zoom);
    // Comes after the chart pane has its new mode, which the bar fetches through its callback.
    m_quantizeBar->Refresh();
}

// Passes the stored time code output to the controller: off, with no device name and zero offsets
// when nothing is stored. Without a controller there is nothing to set.
void CMainFrame::ApplyTimeCodeSettings()
{
    KelEmulatorController* controller = m_context.controller;
    if (!controller) {
        return;
    }
    const char* section = "MIDI Machine Control";
    controller->SetTimeCodeOutput(m_settings.ReadIniInt(section, "Enable", 0) != 0);
    controller->SetTimeCodeDeviceName(m_settings.ReadIniString(section, "MIDI out device", ""));
    controller->SetTimeCodeOffset(m_settings.ReadIniInt(section, "Offset Hour", 0),
                                  m_settings.ReadIniInt(section, "Offset Minute", 0),
                                  m_settings.ReadIniInt(section, "Offset Second", 0),
                                  m_settings.ReadIniInt(section, "Offset Frame", 0));
}

// Counts one preset when its stored path names an existing file and none otherwise. The file is
// not opened here, and an empty path never gets as far as the file test.
void CMainFrame::LoadEmulatorPreset()
{
    const std::string path = m_settings.ReadIniString("Emulator", "preset.1.filename", "");
    m_presetCount = !path.empty() && wxFileName::FileExists(wxString::FromUTF8(path)) ? 1 : 0;
}

// Connects the monitor thread to the frame and to the player. A second call does nothing while a
// thread is held.
void CMainFrame::StartMonitorThread()
{
    if (m_monitorThread) {
        return;
    }
    auto thread = std::make_unique<KelPlayMonitorThread>();
    KelPlayMonitorThread::Callbacks callbacks;
    // Reads the state through the locking method, since this is called for the monitor thread
    // while the main thread may be using the transport.
    callbacks.playState = [this] { return GetPlayStateLocked(); };
    callbacks.updatePending = [this] {
        std::lock_guard guard(m_positionLock);
        return m_positionUpdatePending;
    };
    // wxQueueEvent may be called from another thread and takes ownership of the event. Each
    // position event carries a number one higher than the one before.
    callbacks.postPosition = [this] {
        auto* posted = new wxCommandEvent(wxEVT_KEL_PLAY_POSITION);
        posted->SetExtraLong(++m_positionPosted);
        wxQueueEvent(this, posted);
    };
    callbacks.postEnd = [this] { wxQueueEvent(this, new wxCommandEvent(wxEVT_KEL_PLAY_END)); };
    // The thread is kept only once it has started, so a non-null m_monitorThread means there is
    // one to stop. The player receives a plain pointer to it, which OnDestroy must clear before
    // the thread object goes.
    if (thread->Start(std::move(callbacks))) {
        m_monitorThread = std::move(thread);
        if (m_context.controller) {
            m_context.controller->GetPlayer().SetEventSink(m_monitorThread.get());
        }
    }
}

// Takes the lock that also guards the pending flag of the position update. Without a transport the
// state is 0.
int CMainFrame::GetPlayStateLocked()
{
    std::lock_guard guard(m_positionLock);
    return m_transport ? m_transport->GetPlayState() : 0;
}

void CMainFrame::AllowDroppedFiles(bool on)
{
    m_dropAllowed = on;
    SetDropAccepting(on);
}

// Null before the splitter exists and also when the pane is not a KelPanePlaceholder, as the cast
// then fails. The three getters after it work alike, so callers test what they get.
KelPanePlaceholder* CMainFrame::GetPane00() const
{
    return m_splitter ? dynamic_cast<KelPanePlaceholder*>(m_splitter->GetPane(0, 0)) : nullptr;
}

KelPanePlaceholder* CMainFrame::GetPane01() const
{
    return m_splitter ? dynamic_cast<KelPanePlaceholder*>(m_splitter->GetPane(0, 1)) : nullptr;
}

KelPanePlaceholder* CMainFrame::GetPane10() const
{
    return m_splitter ? dynamic_cast<KelPanePlaceholder*>(m_splitter->GetPane(1, 0)) : nullptr;
}

KelPanePlaceholder* CMainFrame::GetPane11() const
{
    return m_splitter ? dynamic_cast<KelPanePlaceholder*>(m_splitter->GetPane(1, 1)) : nullptr;
}

KelTimeDisplay* CMainFrame::GetPlayBarTimeDisplay() const
{
    return m_playBar ? m_playBar->GetTimeDisplay() : nullptr;
}

int CMainFrame::GetEmulatorVolume() const
{
    return m_volumeBar ? m_volumeBar->GetVolume() : 0;
}

// Takes the selected index before the refresh and sets it again afterwards. What is kept is the
// index and not the entry behind it.
void CMainFrame::RebuildTrackBar()
{
    if (!m_scoreTrackSelectBar) {
        return;
    }
    const int selected = m_scoreTrackSelectBar->GetSelectedIndex();
    m_scoreTrackSelectBar->Refresh();
    m_scoreTrackSelectBar->SelectEntry(selected);
}

// Null stands for an unknown id as well as for a bar that was not made, such as the integration
// indicator in editions without it.
wxWindow* CMainFrame::GetBar(int barId) const
{
    switch (barId) {
    case kBarMainTool:
        return m_mainToolBar;
    case kBarZoom:
        return m_zoomBar;
    case kBarEdit:
        return m_editBar;
    case kBarPageZoom:
        return m_pageZoomBar;
    case kBarPageLayout:
        return m_pageLayoutBar;
    case kBarObjectEdit:
        return m_objectEditBar;
    case kBarPlane:
        return m_planeBar;
    case kBarPlay:
        return m_playBar;
    case kBarVolume:
        return m_volumeBar;
    case kBarEmulator:
        return m_emulatorBar;
    case kBarPlayInfo:
        return m_playInfoBar;
    case kBarQuantize:
        return m_quantizeBar;
    case kBarGroupIndicator:
        return m_groupIndicatorBar;
    case kBarStaticIndicator:
        return m_staticIndicatorBar;
    case kBarDynamicIndicator:
        return m_dynamicIndicatorBar;
    case kBarImageIndicator:
        return m_imageIndicatorBar;
    case kBarIntegrationIndicator:
        return m_integrationIndicatorBar;
    case kBarScoreTrackSelect:
        return m_scoreTrackSelectBar;
    default:
        return nullptr;
    }
}

// Writes to the status bar without a test, so it can be called only after CreateStatusBarPanes.
void CMainFrame::ShowContentsStatus()
{
    // The source-file text: the name of the QUOR file the contents came from, empty otherwise.
    wxString text;
    if (KelDataRoot* root = GetDataRoot()) {
        KelContentsInfo info;
        KelGetContentsInfo(*root, info);
        text = wxString::FromUTF8(info.importedFileName);
    }
    m_statusBar->SetStatusText(text, 1);
}

// A null block is allowed; OnCreate passes one at the start. Times are put into text by the
// graphics pane's scale, or by a default scale if that pane is missing. ShowEventStatus writes to
// the same field, so the later call of the two is the one seen.
void CMainFrame::ShowItemStatus(const KelBlockStatus* block)
{
    const KelPanePlaceholder* graphics = GetPane01();
    m_statusBar->SetStatusText(
        wxString::FromUTF8(KelBlockStatusText(block, graphics ? graphics->GetTimeScale() : KelTimeScale())),
        2);
}

void CMainFrame::ShowEventStatus(const KelEventStatus* event)
{
    const KelPanePlaceholder* graphics = GetPane01();
    m_statusBar->SetStatusText(
        wxString::FromUTF8(KelEventStatusText(event, graphics ? graphics->GetTimeScale() : KelTimeScale())),
        2);
}

void CMainFrame::RefreshAllBars()
{
    // Tool-bar buttons are updated only on the idle path, and dialog-bar controls only with their bar
    // recursed into; both flags make this pass reach every button.
    const long update = wxUPDATE_UI_RECURSE | wxUPDATE_UI_FROMIDLE;
    for (wxWindow* bar : {static_cast<wxWindow*>(m_mainToolBar), static_cast<wxWindow*>(m_zoomBar),
                          static_cast<wxWindow*>(m_pageZoomBar), static_cast<wxWindow*>(m_pageLayoutBar),
                          static_cast<wxWindow*>(m_objectEditBar), static_cast<wxWindow*>(m_editBar),
                          static_cast<wxWindow*>(m_playBar), static_cast<wxWindow*>(m_volumeBar),
                          static_cast<wxWindow*>(m_planeBar), static_cast<wxWindow*>(m_emulatorBar)}) {
        bar->UpdateWindowUI(update);
    }
    // The qualified call asks for the plain repaint of wxWindow, whatever Refresh the bar's class
    // may declare itself. The quantize bar below is refreshed through its own type instead.
    m_playBar->wxWindow::Refresh();
    m_volumeBar->wxWindow::Refresh();
    m_quantizeBar->Refresh();
    m_quantizeBar->UpdateWindowUI(update);
    PostRefreshBars();
}

// The handler bound in OnCreate is empty, so the event's only effect is to wake the event loop,
// after which wx goes idle again and updates its command state.
void CMainFrame::PostRefreshBars()
{
    wxQueueEvent(this, new wxCommandEvent(wxEVT_KEL_REFRESH_CLOSE));
}

void CMainFrame::UpdatePlayInfoBar()
{
    // Entries: 0 none, 1 "TQ-3", 2 "ZU-5", 3 "TQ-7".
    int entry = 0;
    if (KelDataRoot* root = GetDataRoot()) {
        KelDataAccessor accessor(*root);
        if (accessor.HasScoreOrAacData() || accessor.HasAudioTrack()) {
            // Format 7 is tested before format 6, so contents with both show entry 3; contents
            // with neither show entry 1.
            entry = accessor.HasScoreTrackFormat7() ? 3 : accessor.HasScoreTrackFormat6() ? 2 : 1;
        } else if (accessor.HasScoreTrack() && !accessor.HasScoreTrackFormat7()) {
            entry = 0;
        } else {
            // Reached without a score track, or with one in format 7. The root's limit flag alone
            // then decides between entry 3 and none.
            entry = root->GetLimitFlag() != 0 ? 3 : 0;
        }
    }
    m_playInfoBar->SelectEntry(entry);
}

// The information window is repainted only if it is open; the status text is renewed either way.
void CMainFrame::RefreshFileInfoDlg()
{
    if (wxWindow* info = GetOpenedWindow(kCmdFileInformation)) {
        info->Refresh();
    }
    ShowContentsStatus();
}

// Returns the setting that was in force before, so that a caller can put it back. The new one is
// written at once and does not wait for the window to close.
bool CMainFrame::SetDragModeMoveInfo(bool on)
{
    const bool old = m_dragModeMoveInfo;
    m_dragModeMoveInfo = on;
    m_settings.WriteIniInt("KEL", "DragmodeMoveinfo", on ? 1 : 0);
    return old;
}

// The zoom is in the unit of the panes' current time mode. Keeping it in m_zoom matters because
// SaveLayoutAndSettings converts that value and does not ask the panes.
void CMainFrame::OnZoomChosen(int zoom)
{
    m_zoom = zoom;
    for (KelPanePlaceholder* pane : {GetPane01(), GetPane11()}) {
        if (pane) {
            pane->GetTimeScale().SetZoom(zoom);
            pane->Refresh();
        }
    }
}

// Writes what creation reads back at the next start. The bars, panes and layout manager must still
// be alive, which is why OnClose calls it before the base class handles the event.
void CMainFrame::SaveLayoutAndSettings()
{
    KelRegistry& registry = m_settings.GetRegistry();
    const std::string summaryKey = KelBarSummaryKey(m_context.editionCode, m_context.playMode);
    registry.SetInt(summaryKey, "Bars", static_cast<int>(m_aui.GetAllPanes().GetCount()) - 1);
    registry.SetString(summaryKey, kPerspectiveValue, m_aui.SavePerspective().utf8_string());

    m_settings.WriteIniInt(kMainWindow, "grouping", m_grouping ? 1 : 0);
    for (const IndicatorSlot& slot : IndicatorSlots()) {
        // Written as raw bytes, so the order and size of the fields in IndicatorRecord are a
        // stored format: the visible flag first, then the mask.
        const IndicatorRecord record{m_aui.GetPane(slot.bar).IsShown() ? 1 : 0,
                                     static_cast<std::int32_t>(slot.bar->GetIndicatorMask())};
        m_settings.WriteIniStruct(kMainWindow, slot.key, &record, sizeof record);
    }
    const wxWindow* fileInfo = GetOpenedWindow(kCmdFileInformation);
    m_settings.WriteIniInt("File Info dialog", "IsVisible", fileInfo && fileInfo->IsShown() ? 1 : 0);

    KelWindowPlacement placement;
    placement.showCmd = IsMaximized() ? KelWindowPlacement::kShowMaximized : KelWindowPlacement::kShowNormal;
    // The remembered rectangle is empty if the window was never placed or sized in its normal
    // state; the current one is used then. Right and bottom are stored as edges, so x 100 with
    // width 800 gives 900, the reverse of ApplyPlacement.
    const wxRect normal = m_normalRect.IsEmpty() ? GetRect() : m_normalRect;
    placement.left = normal.x;
    placement.top = normal.y;
    placement.right = normal.x + normal.width;
    placement.bottom = normal.y + normal.height;
    const auto bytes = placement.ToBytes();
    m_settings.WriteIniStruct(kMainWindow, "Placement", bytes.data(), bytes.size());

    if (const KelPanePlaceholder* graphics = GetPane01()) {
        // The mode number itself is stored, while ApplyTimeAxis tests it against 1. The numbering
        // of the modes in KelTimeScale is therefore part of the stored settings.
        const int mode = graphics->GetTimeScale().GetTimeMode();
        m_settings.WriteIniInt(kMainWindow, "Time axis", mode);
        m_settings.WriteIniInt(kMainWindow, "axis magnification",
                               KelTimeScale::ConvertZoom(m_zoom, mode, KelTimeScale::kMsMode));
    }
    m_settings.WriteIniInt("Emulator", "Volume", GetEmulatorVolume());
    // OnCreateClient reads this to choose the lower panes at the next start.
    if (const KelPanePlaceholder* chart = GetPane11()) {
        m_settings.WriteIniInt("Track", "Kind", chart->GetDisplayKind());
    }
}

// A close that cannot be vetoed skips the question and goes straight on to saving. Skip hands the
// event to the base class, which does the actual closing; without it the window would stay open.
void CMainFrame::OnClose(wxCloseEvent& event)
{
    // While an editor holds the document or the player plays the window stays.
    if (event.CanVeto() && !CanCloseNow()) {
        event.Veto();
        return;
    }
    SaveLayoutAndSettings();
    event.Skip();
}

// Takes the playing side apart and does so once, however often it is called. The order goes from
// the users to the used: bars leave the monitor, playing stops, the thread ends, and only then
// does the controller stop and free its content.
void CMainFrame::OnDestroy()
{
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    if (m_context.loadMonitor) {
        for (const IndicatorSlot& slot : IndicatorSlots()) {
            m_context.loadMonitor->RemoveBar(slot.bar);
        }
    }
    KelEmulatorController* controller = m_context.controller;
    if (controller) {
        controller->StopPlaying();
    }
    if (m_monitorThread) {
        // The player must lose its pointer to the thread object before that object is stopped and
        // destroyed, or a late event would reach freed memory.
        if (controller) {
            controller->GetPlayer().SetEventSink(nullptr);
        }
        m_monitorThread->Stop();
        m_monitorThread.reset();
    }
    if (controller) {
        controller->Stop();
        controller->FreeContent();
        controller->SaveSettings();
        controller->CloseAllWindows();
    }
}

// Does the work left for the first turn of the event loop. The file information window comes back
// only if it was visible at the last save and an opener is registered for it.
void CMainFrame::OnAfterCreate()
{
    // The buttons of commands not built yet are grey from the first paint on, as their menu items.
    RefreshAllBars();
    if (m_transport) {
        m_transport->LoadSettings();
    }
    if (m_settings.ReadIniInt("File Info dialog", "IsVisible", 0) != 0 &&
        KelWindowOpeners::IsRegistered(kCmdFileInformation)) {
        OpenRegisteredWindow(kCmdFileInformation);
    }
    Raise();
}

void CMainFrame::CheckReferredImageLimit()
{
    if (KelDataRoot* root = GetDataRoot()) {
        KelDataAccessor(*root).CheckReferredImageLimit(false);
    }
}

namespace {

struct BarToggle {
    int commandId;
    int barId;
};

// Pairs the commands that show or hide a bar with the bar's id. The status bar is missing because
// the layout manager does not hold it, and of the indicators only the group bar has a row.
constexpr BarToggle kBarToggles[] = {
    {kCmdToggleToolBar, kBarMainTool},       {kCmdToggleEditBar, kBarEdit},
    {kCmdToggleZoomBar, kBarZoom},           {kCmdTogglePlayBar, kBarPlay},
    {kCmdToggleEmulatorBar, kBarEmulator},   {kCmdToggleVolumeBar, kBarVolume},
    {kCmdToggleObjectEditBar, kBarObjectEdit}, {kCmdTogglePageZoomBar, kBarPageZoom},
    {kCmdTogglePageLayoutBar, kBarPageLayout}, {kCmdTogglePlaneBar, kBarPlane},
    {kCmdTogglePlayInfoBar, kBarPlayInfo},   {kCmdToggleQuantizeBar, kBarQuantize},
    {kCmdToggleGroupIndicator, kBarGroupIndicator},
};

int ToggledBar(int commandId)
{
    for (const BarToggle& t : kBarToggles) {
        if (t.commandId == commandId) {
            return t.barId;
        }
    }
    // The callers pass this 0 on to GetBar and rely on getting null, so no bar may have the id 0.
    return 0;
}

} // namespace

bool CMainFrame::IsBarVisible(int commandId) const
{
    if (commandId == kCmdToggleStatusBar) {
        return m_statusBar && m_statusBar->IsShown();
    }
    wxWindow* bar = GetBar(ToggledBar(commandId));
    // GetPane is not a const method in wxAuiManager, though this use changes nothing; hence the
    // cast.
    return bar && const_cast<wxAuiManager&>(m_aui).GetPane(bar).IsShown();
}

void CMainFrame::ToggleBar(int commandId)
{
    if (commandId == kCmdToggleStatusBar) {
        if (m_statusBar) {
            m_statusBar->Show(!m_statusBar->IsShown());
            // The frame itself places the status bar, so it needs a size event to give the freed
            // space to the panes or to take it back.
            SendSizeEvent();
        }
        return;
    }
    wxWindow* bar = GetBar(ToggledBar(commandId));
    if (!bar) {
        return;
    }
    wxAuiPaneInfo& pane = m_aui.GetPane(bar);
    // Changes only the pane's record; the bar appears or disappears with the Update that follows.
    pane.Show(!pane.IsShown());
    m_aui.Update();
}
