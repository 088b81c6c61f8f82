/*
 * Shows a document's graphics track as a time ruler above a pane of blocks and events, and passes
 * mouse, keys, scrolling and document hints on to these two. InitialUpdate builds both for a root.
 * Until then the pane is null, and the handlers do nothing or fall back to the base class. Pane
 * coordinates are document coordinates less kOriginX and the ruler's height, and client
 * coordinates are document coordinates less the scroll position. View, ruler and pane each hold a
 * time scale, so a change goes to all three and ends in UpdateLayout. While m_refreshPending is
 * set the pane is painted as plain background, until the timer lays it out.
 */
#include "views/graphics/KelGraphicsTrackView.h"


#include "app/base/KelMessageBox.h"
#include "app/commands/KelCommand.h"
#include "app/commands/KelCommandIds.h"
#include "app/views/KelBufferPixels.h"
#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/KelTrack.h"
#include "core/KelTrackItem.h"
#include "core/KelViewHint.h"
#include "core/font/KelDesktopFaces.h"
#include "core/font/KelFont.h"
#include "editors/list/KelNewEventSelectDlg.h"
#include "graphics/KelBlock.h"
#include "graphics/KelEvent.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "resources/strings/KelStrings.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelTempoMap.h"
#include "views/graphics/KelBandFrame.h"
#include "views/graphics/KelGraphicsPaneDraw.h"
#include "views/graphics/KelOutlineFrame.h"
#include "views/graphics/pane/KelPaneScopes.h"

#include <wx/dcmemory.h>
#include <wx/menu.h>

#include <algorithm>

namespace {

// Captions of the context menu's popups (the main menu's).
constexpr std::uint32_t kMenuCaptionImport = 199010;
constexpr std::uint32_t kMenuCaptionExport = 199011;
constexpr std::uint32_t kMenuCaptionTimebase = 199016;
constexpr std::uint32_t kMenuCaptionBackdropColor = 199030;

constexpr int kRulerHeight = KelTimeRulerPane::kHeight;

// Gives the lower bound for the current time. A null track or one of another class fails the cast
// and gives INT64_MIN, so the std::max in SetCurrentTime and SetCursorTime then leaves the time as
// it is.
std::int64_t StartDelayOf(KelTrack* track)
{
    const auto* params = dynamic_cast<const KelGraphicsTrackParams*>(track);
    return params ? params->GetStartDelay() : INT64_MIN;
}

wxFont PaneFont(const KelPaneFontFace& face, int height)
{
    // A width of 0 leaves the character width to the toolkit; only the pixel height is fixed.
    // Without a family name the swiss family alone decides the face.
    wxFontInfo info(wxSize(0, height));
    info.Family(wxFONTFAMILY_SWISS);
    if (!face.family.empty())
        info.FaceName(face.family);
    return wxFont(info);
}

// Windows key codes of the pane's keys, from the toolkit's.
int PaneKeyOf(int wxKey)
{
    switch (wxKey) {
    case WXK_LEFT:
        return kKelKeyLeft;
    case WXK_UP:
        return kKelKeyUp;
    case WXK_RIGHT:
        return kKelKeyRight;
    case WXK_DOWN:
        return kKelKeyDown;
    case WXK_DELETE:
        return kKelKeyDelete;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        return kKelKeyEnter;
    default:
        // Letters are passed on as capitals, so the key cases need one form only: 'c' (99) becomes
        // 99 - 97 + 65 = 67, 'C'. Other codes pass unchanged.
        return wxKey >= 'a' && wxKey <= 'z' ? wxKey - 'a' + 'A' : wxKey;
    }
}

wxCursor CursorOf(KelPaneCursorKind kind)
{
    switch (kind) {
    case KelPaneCursorKind::SizeWE:
        return wxCursor(wxCURSOR_SIZEWE);
    case KelPaneCursorKind::Hand:
        return wxCursor(wxCURSOR_HAND);
    case KelPaneCursorKind::SizeNWSE:
        return wxCursor(wxCURSOR_SIZENWSE);
    case KelPaneCursorKind::SizeNESW:
        return wxCursor(wxCURSOR_SIZENESW);
    case KelPaneCursorKind::StartEdge:
        return KelPaneCursor(kKelPaneHitStart, false, false);
    default:
        return wxCursor(wxCURSOR_ARROW);
    }
}

} // namespace

// Picks a face name and character set by edition, then looks for a desktop family to stand for
// them. When none is found the family is set to DejaVu Sans, so the result never has an empty
// family.
KelPaneFontFace KelPaneFontFaceFor(std::int32_t editionCode)
{
    KelPaneFontFace face;
    if (editionCode == kKelEditionGeneric || editionCode == kKelEditionKorean ||
        editionCode == kKelEditionChinese) {
        face.faceName = "MS Sans Serif";
        face.charSet = GetAnsiCharSet();
    } else {
        face.faceName = "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF";
        face.charSet = 128;
    }
    face.family = KelResolveDesktopFace(face.faceName, face.charSet, false, false).family;
    if (face.family.empty())
        face.family = "DejaVu Sans";
    return face;
}

KelWxPaneTextMeasure::KelWxPaneTextMeasure(std::int32_t editionCode)
    : m_small(PaneFont(KelPaneFontFaceFor(editionCode), kSmallFont)),
      m_large(PaneFont(KelPaneFontFaceFor(editionCode), kLargeFont))
{
}

KelTextExtent KelWxPaneTextMeasure::Measure(const std::string& text, int fontHeight) const
{
    // One context for every measure: a layout measures a name per block.
    m_dc.SetFont(GetFont(fontHeight));
    // Measures the text in the form KelPaneDisplayText gives it, not the raw string, so a caller
    // need not convert it first.
    const wxSize size = m_dc.GetTextExtent(KelPaneDisplayText(text));
    return {size.x, size.y};
}

KelGraphicsTrackView::KelGraphicsTrackView(wxWindow* parent, wxWindowID id)
    : KelMeterView(parent, id, wxDefaultPosition, wxDefaultSize, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS),
      m_measure(KelGetCurrentEdition()), m_refreshTimer(this, kRefreshTimerId)
{
    // The view's own address serves as its owner link. InitialUpdate hands the same link to the
    // ruler and the pane, and HandleHint compares links to tell this view's changes from those of
    // others.
    ExchangeLink(reinterpret_cast<KelLinkValue>(this));
    m_headerHeight = kRulerHeight;
    // Points at a member object from the start, so m_neighbours can be called everywhere without a
    // null check.
    m_neighbours = &m_quiet;
    m_chooseKind = [](wxWindow* owner, int mode) { return KelShowNewEventSelect(owner, mode); };
    KelTimeScale::SetTimeMode(kMsMode);
    Bind(wxEVT_TIMER, &KelGraphicsTrackView::OnTimer, this, kRefreshTimerId);
    Bind(wxEVT_RIGHT_UP, &KelGraphicsTrackView::OnRightUp, this);
    Bind(wxEVT_LEFT_DCLICK, &KelGraphicsTrackView::OnLeftDouble, this);
    Bind(wxEVT_KEY_DOWN, &KelGraphicsTrackView::OnKeyDown, this);
    Bind(wxEVT_KEY_UP, &KelGraphicsTrackView::OnKeyUp, this);
    Bind(wxEVT_SIZE, &KelGraphicsTrackView::OnSizeEvent, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &KelGraphicsTrackView::OnCaptureLost, this);
    Bind(wxEVT_KILL_FOCUS, &KelGraphicsTrackView::OnFocus, this);
    Bind(wxEVT_SET_FOCUS, &KelGraphicsTrackView::OnFocus, this);
    // The update handlers of one idle pass share a snapshot; the next pass takes a new one.
    Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
        // Skipped so that other idle handlers run as well.
        event.Skip();
        m_commandState.reset();
    });
}

// The timer is stopped and the mouse released first, since the toolkit does not allow a window to
// go while it holds the capture. The ruler and pane, both built with a pointer to this view, are
// freed here while the view's other members still exist.
KelGraphicsTrackView::~KelGraphicsTrackView()
{
    m_refreshTimer.Stop();
    if (HasCapture())
        ReleaseMouse();
    m_ruler.reset();
    m_pane.reset();
}

// Gives a pane the view's time scale, so that a time falls on the same pixel in both.
void KelGraphicsTrackView::CopyScale(KelTrackChartRow& row) const
{
    row.CopyFrom(*this);
}

// Starts the view afresh for a root, which may be null. The view's scale is settled first, then
// copied to the new panes, and the layout and start time come last because they read the pane.
void KelGraphicsTrackView::InitialUpdate(KelDataRoot* root)
{
    m_refreshTimer.Stop();
    m_refreshPending = false;
    m_root = root;
    // The pane goes before the ruler and, further down, is made after it. UpdateLayout, DrawBuffer
    // and HandleLeftDown test only m_pane and then use m_ruler, so a pane must not exist without a
    // ruler.
    m_pane.reset();
    m_ruler.reset();
    // The document's own tempo map, unless the registry names another finder.
    const KelTempoMapBase* map = KelFindTempoMap(root);
    SetTempoMap(map);
    // Calls the KelTimeScale version, which sets the view's own scale only. The panes do not exist
    // yet and get the mode through CopyScale.
    if (!map && GetTimeMode() == kTickMode)
        KelTimeScale::SetTimeMode(kMsMode); // ticks need the document's tempo map
    m_ruler = std::make_unique<KelTimeRulerPane>(root, this);
    m_ruler->ExchangeLink(GetOwnerLink());
    CopyScale(*m_ruler);
    m_ruler->SetOrigin(kOriginX, 0);
    m_ruler->CalcLayout();
    m_pane = std::make_unique<KelGraphicsTrackPane>(root, this, m_measure);
    CopyScale(*m_pane);
    m_pane->ExchangeLink(GetOwnerLink());
    m_pane->SetPosition(0, kRulerHeight);
    m_pane->SetOrigin(kOriginX, 0);
    // This runs after both panes are made, because SetSnap and SetGridStep pass the values on to
    // them. The step is kept at 1 or more: a quantize time of 0 gives 1.
    if (root) {
        SetSnap(root->GetQuantizeMeter());
        SetGridStep(std::max(1, root->GetQuantizeTime()));
    }
    // This is the smallest scroll width, the same floor OnScrollBy shrinks back to. It must be set
    // before UpdateLayout, which takes the scroll range from it.
    m_extent = kOriginX + 30001;
    ScrollToPosition(wxPoint(0, 0));
    UpdateLayout();
    // Comes after the pane is built, because the start delay is read from the pane's track: with a
    // delay of 500 the view starts at 500, not 0.
    SetCurrentTime(0);
}

// The height is at least one pixel more than the window, and more when the ruler, the pane and a
// margin of 21 pixels need it. With a client 400 high and no pane it is 401, or the ruler's height
// plus 21 if that is greater. The width is cut to INT32_MAX because m_extent has 64 bits and
// wxSize holds an int.
wxSize KelGraphicsTrackView::ScrollSizes() const
{
    const int paneHeight = m_pane ? m_pane->GetHeight() : 0;
    const int height = std::max(GetClientSize().y + 1, kRulerHeight + paneHeight + 20 + 1);
    return wxSize(static_cast<int>(std::min<std::int64_t>(m_extent, INT32_MAX)), height);
}

void KelGraphicsTrackView::SetScrollHeight()
{
    // A page is the window, a line 100 by 17 pixels: the range grows while the author scrolls right,
    // and steps taken as parts of it would grow with it.
    SetScrollSizes(ScrollSizes(), GetClientSize(), wxSize(100, 17));
}

// Lays out the ruler and pane and shows the result. The scroll range is set after the pane's
// layout, since ScrollSizes takes the pane's new height. Does nothing before InitialUpdate.
void KelGraphicsTrackView::UpdateLayout()
{
    if (!m_pane)
        return;
    m_ruler->CalcLayout();
    m_pane->CalcLayout();
    ++m_rebuilds;
    SetScrollHeight();
    Refresh();
}

// Puts the layout off by 100 ms, and each further call starts the wait again: hints at 0, 50 and
// 90 ms end in one layout at about 190 ms. Until then m_refreshPending keeps DrawBuffer and
// DrawOverlay away from the pane's items.
void KelGraphicsTrackView::StartRefreshTimer()
{
    m_refreshTimer.Stop();
    m_refreshPending = true;
    m_refreshTimer.Start(100);
}

// Empties the pane without laying it out, for use when the objects behind its items may change
// before the next layout.
void KelGraphicsTrackView::ClearPaneItems()
{
    if (m_pane && m_ruler)
        m_pane->ClearItems();
}

void KelGraphicsTrackView::OnTimer(wxTimerEvent&)
{
    // The flag is cleared before Update paints, or DrawBuffer would fill the window with
    // background again. The timer repeats by default, so it is stopped here to give a single
    // layout.
    m_refreshPending = false;
    m_refreshTimer.Stop();
    UpdateLayout();
    Update();
}

// Brings the view and its neighbours up to date after a document change. Layout work is done
// mostly for foreign changes, those whose object carries another owner link, since this view's own
// edits take care of it themselves. The neighbours are told about content changes in either case.
void KelGraphicsTrackView::HandleHint(const KelViewHint* hint)
{
    if (!hint)
        return;
    // What a paste check found may no longer hold.
    ++m_documentChanges;
    // The snapshot of command states was taken from the document before this change, so it is
    // dropped and taken again on demand.
    m_commandState.reset();
    const std::uint32_t code = hint->GetCode();
    if (code == kKelHintContentsReplaced) {
        // Sent before and after the document's contents go: nothing may point into them.
        if (m_pane) {
            m_pane->ClearItems();
            Refresh();
            m_neighbours->ShowItemStatus(nullptr);
            m_neighbours->ShowContentsStatus();
        }
        m_neighbours->ResetPlayer();
        m_neighbours->RefreshFileInfoDlg();
        return;
    }
    if (!m_pane)
        return;
    // The most specific object named by the hint is used, in the order event, entry, item, track,
    // root. A hint naming both an event and its track is therefore judged by the event's owner
    // link.
    const KelOwnerLink* object = hint->GetEvent();
    if (!object && hint->GetEntry())
        object = hint->GetEntry();
    if (!object && hint->GetItem())
        object = hint->GetItem();
    if (!object && hint->GetTrack())
        object = hint->GetTrack();
    if (!object && hint->GetDataRoot())
        object = hint->GetDataRoot();
    // A hint with no object cannot be matched to this view and counts as foreign, so it leads to a
    // refresh rather than to a stale picture.
    const bool foreign = object ? object->GetOwnerLink() != GetOwnerLink() : true;
    const bool busy = GetCurrentContext() != 0;
    // Bit 0 of the class code marks the items this view cares about; the item cases below lay out
    // for no others.
    const bool graphicsItem = hint->GetItem() && (hint->GetItem()->GetClassCode() & 1u) != 0;
    // Removals and additions laid out at once unless another editor is in the middle of its work.
    const auto layoutOrDefer = [&] {
        // When busy, the items are cleared at once, so none stands for a removed object, and the
        // layout itself waits for the timer.
        if (busy) {
            ClearPaneItems();
            StartRefreshTimer();
        } else {
            UpdateLayout();
        }
    };
    const auto showWholeBlock = [&] {
        if (m_pane->IsWholeBlockSelected()) {
            // The row may be null even though a whole block counts as selected. The status is then
            // cleared by passing null.
            KelBlockRow* row = m_pane->GetFirstSelectedBlockRow();
            m_neighbours->ShowItemStatus(row ? &row->GetBlock() : nullptr);
        }
    };
    // Event insertions and changes wait for the timer, so a run of them costs one layout. Removals
    // are laid out at once when possible, because until then the pane still has items for objects
    // that are gone from the track.
    switch (code) {
    case kKelHintEventInserted:
    case kKelHintEventChanged:
    case kKelHintEventMoved:
        if (foreign) {
            if (busy)
                ClearPaneItems();
            StartRefreshTimer();
        }
        m_neighbours->InvalidatePlayerContent();
        break;
    case kKelHintEventRemoved:
    case kKelHintEntryRemoved:
        if (foreign)
            layoutOrDefer();
        m_neighbours->InvalidatePlayerContent();
        break;
    case kKelHintEventSelection:
        // The active view made the change itself and has repainted.
        if (foreign && !busy && !m_active && hint->GetEvent()) {
            auto* event = dynamic_cast<KelEvent*>(hint->GetEvent());
            if (event) {
                m_pane->InvalidateBlock(event->GetParent());
                // Only a selection scrolls the pane; when an event is deselected its block is just
                // repainted and the view stays where it is.
                if (event->IsSelected())
                    m_pane->ScrollSelectionIntoView();
                m_neighbours->ShowEventStatus(event);
            }
        }
        break;
    case kKelHintEventShown:
        if (foreign && !busy)
            m_pane->InvalidateEvent(dynamic_cast<KelEvent*>(hint->GetEvent()), false);
        break;
    case kKelHintEntryInserted:
    case kKelHintEntryChanged:
        if (foreign) {
            if (busy) {
                ClearPaneItems();
                StartRefreshTimer();
            } else {
                UpdateLayout();
                Refresh();
            }
            showWholeBlock();
        }
        m_neighbours->InvalidatePlayerContent();
        break;
    case kKelHintEntrySelected:
    case kKelHintEntrySelecting:
        // With a layout pending the pane is not drawn and its items may be cleared, so there is
        // nothing to repaint or scroll to.
        if (!m_refreshPending && foreign && !busy) {
            auto* block = dynamic_cast<KelBlock*>(hint->GetEntry());
            if (block) {
                m_pane->InvalidateBlock(block);
                if (block->IsSelected())
                    m_pane->ScrollSelectionIntoView();
                m_neighbours->ShowItemStatus(block);
            }
        }
        break;
    case kKelHintTrackInserted:
    case kKelHintTrackRemoved:
    case kKelHintTrackChanged:
        // Only a track of type code 0x40000 can alter this view's layout. Changes to other tracks
        // still reach the player and the file information below.
        if (hint->GetTrack() && hint->GetTrack()->GetTypeCode() == 0x40000 && foreign && !busy)
            StartRefreshTimer();
        m_neighbours->InvalidatePlayerContent();
        m_neighbours->RefreshFileInfoDlg();
        break;
    case kKelHintRefreshAll:
        if (foreign && !busy)
            StartRefreshTimer();
        m_neighbours->InvalidatePlayerContent();
        m_neighbours->RefreshFileInfoDlg();
        break;
    case kKelHintReplayDone:
        // Unlike the other cases this one does not look at busy: the layout is made at once,
        // because the selection read just below comes from the pane's rows and items.
        if (foreign)
            UpdateLayout();
        if (m_pane->IsWholeBlockSelected()) {
            showWholeBlock();
        } else if (KelEventItem* item = m_pane->GetFirstSelectedEventItem(0x7FF)) {
            // The status follows the selection in this order: a whole block, else the first
            // selected event, else nothing.
            m_neighbours->ShowEventStatus(&item->GetEvent());
        } else {
            m_neighbours->ShowItemStatus(nullptr);
        }
        m_neighbours->RefreshFileInfoDlg();
        break;
    case kKelHintQuantizeChanged:
        if (m_root) {
            SetSnap(m_root->GetQuantizeMeter());
            SetGridStep(std::max(1, m_root->GetQuantizeTime()));
        }
        StartRefreshTimer();
        m_neighbours->InvalidatePlayerContent();
        break;
    case kKelHintItemInserted:
    case kKelHintItemChanged:
        if (foreign && graphicsItem) {
            if (busy)
                ClearPaneItems();
            StartRefreshTimer();
        }
        m_neighbours->InvalidatePlayerContent();
        break;
    case kKelHintItemRemoved:
        if (foreign && graphicsItem)
            layoutOrDefer();
        m_neighbours->InvalidatePlayerContent();
        break;
    default:
        break;
    }
}

// Times.

void KelGraphicsTrackView::SetCurrentTime(std::int64_t time)
{
    // The time is raised to the track's start delay: a request for -5000 with a delay of -2000
    // gives -2000. Nothing is repainted here; SetCursorTime is the variant that also moves the
    // cursor on screen.
    const std::int64_t delay = StartDelayOf(m_pane ? m_pane->GetGraphicsTrack() : nullptr);
    m_currentTime = std::max(time, delay);
    m_neighbours->SetTime(m_currentTime);
    m_neighbours->SetPlayCursorTime(m_currentTime, false);
}

void KelGraphicsTrackView::SetCursorTime(std::int64_t time)
{
    const int client = GetClientSize().y;
    // The old pixel has to be worked out before m_currentTime changes. It is compared with the new
    // one, so a move too small to show at the present zoom repaints nothing, though the time is
    // still stored and passed on.
    const int oldX = PaneToClientX(TimeToPixel(m_currentTime));
    const std::int64_t delay = StartDelayOf(m_pane ? m_pane->GetGraphicsTrack() : nullptr);
    m_currentTime = std::max(time, delay);
    const int newX = PaneToClientX(TimeToPixel(m_currentTime));
    if (newX != oldX) {
        // Cursor and marker are drawn over the blit: showing the buffer again erases the old ones.
        // The window paints them with its next paint.
        RefreshOverlay(wxRect(oldX - 6, 0, 13, client));
        RefreshOverlay(wxRect(newX - 6, 0, 13, client));
    }
    m_neighbours->SetTime(m_currentTime);
    m_neighbours->SetPlayCursorTime(m_currentTime, true);
}

// A pixel left of time 0 is taken as 0. SetCursorTime may then raise it again to the start delay.
void KelGraphicsTrackView::SetCursorAtPixel(int paneX)
{
    SetCursorTime(std::max<std::int64_t>(0, PixelToTime(paneX)));
}

void KelGraphicsTrackView::ShowPlayTime(std::int64_t time)
{
    m_neighbours->ShowPlayTime(time);
}

// Moves the ruler's play marker and turns the page when it leaves the window; answers whether it
// scrolled, and true also when there is no ruler. With a window 800 wide scrolled to 2000, a
// marker at 2900 scrolls to 2900, one at 1900 scrolls to 1100, and one at 500 scrolls to 0.
bool KelGraphicsTrackView::SetPlayMarker(std::int64_t time)
{
    if (!m_ruler)
        return true;
    m_ruler->SetPlayMarkerTime(time);
    const std::int64_t position = m_neighbours->GetPlayPosition();
    // This is the marker's place in document pixels. A play position of 0 counts as the left end
    // of the document, whatever time was passed in.
    const std::int64_t l = position != 0 ? m_ruler->TimeToPixel(time) + kOriginX : 0;
    const wxSize client = GetClientSize();
    const std::int64_t c = l - GetScrollPosition().x;
    bool scrolled = false;
    if (c < 0) {
        // Behind the left edge: the marker comes in at the right edge (back to the start at 0).
        const std::int64_t x = l - client.x;
        OnScrollBy(wxSize(static_cast<int>((x < 1 ? 0 : x) - GetScrollPosition().x), 0));
        scrolled = true;
    } else if (c > client.x) {
        // Past the right edge: it comes in at the left edge, the range growing when needed.
        OnScrollBy(wxSize(static_cast<int>(l - GetScrollPosition().x), 0));
        scrolled = true;
    }
    ShowPlayTime(position);
    return scrolled;
}

void KelGraphicsTrackView::InvalidateTimeMark(std::int64_t time)
{
    if (m_ruler)
        m_ruler->InvalidateMark(time);
}

// Answers -1 for a point outside the client area. Times inside are held at 0 or more, so -1 cannot
// be mistaken for a time. Only the x coordinate decides the time, so a point over the ruler gives
// one as well.
std::int64_t KelGraphicsTrackView::GetDropTime(const wxPoint& client) const
{
    if (!wxRect(GetClientSize()).Contains(client)) {
        return -1;
    }
    return std::max<std::int64_t>(0, PixelToTime(ToPane(client).x));
}

// Null means that the point is outside the client area, that no block lies there, or that the
// block is not a graphics block.
KelGraphicsBlock* KelGraphicsTrackView::GetDropBlock(const wxPoint& client) const
{
    if (!m_pane || !wxRect(GetClientSize()).Contains(client)) {
        return nullptr;
    }
    const wxPoint pane = ToPane(client);
    return dynamic_cast<KelGraphicsBlock*>(m_pane->GetBlockAt(pane.x, pane.y));
}

void KelGraphicsTrackView::ShowDragTip(int x, int y)
{
    ShowTrackingTip(wxPoint(x + kOriginX, y + kRulerHeight));
}

void KelGraphicsTrackView::MoveDragTip(int x, int y)
{
    MoveTrackingTip(wxPoint(x + kOriginX, y + kRulerHeight));
}

wxString KelGraphicsTrackView::GetTrackingTipText() const
{
    if (m_pointerTarget == 1 && m_pane) {
        // The pane works on a copy of the last tip text, and the result is kept as the starting
        // text for the next call.
        std::string text = m_dragTip;
        m_pane->FormatStatusText(text);
        m_dragTip = text;
        return wxString::FromUTF8(text);
    }
    if (m_pointerTarget == 2)
        return KelTimeRulerPane::GetToolTipText();
    return "Consciousness is maintained?";
}

void KelGraphicsTrackView::RefreshRulerRect(const KelRowRect& rect)
{
    // The ruler scrolls sideways with the pane but stays at the top of the window, so only x takes
    // the scroll position into account.
    const wxRect r(rect.left + kOriginX - GetScrollPosition().x, rect.top, rect.right - rect.left,
                   rect.bottom - rect.top);
    Refresh(false, &r);
}

// Time-scale settings go to both panes first, then to the view; the layout follows.

int KelGraphicsTrackView::SetZoom(int zoom)
{
    if (m_ruler)
        m_ruler->SetZoom(zoom);
    if (m_pane)
        m_pane->SetZoom(zoom);
    // The base call changes the view's own scale and gives back its former zoom, which is the
    // value returned. The layout must wait until all three scales agree.
    const int old = KelMeterView::SetZoom(zoom);
    UpdateLayout();
    return old;
}

void KelGraphicsTrackView::SetTimeMode(int mode)
{
    // Ticks cannot be placed without a tempo map, so the mode falls back to milliseconds before
    // any of the three scales sees it.
    if (mode == kTickMode && !GetTempoMap())
        mode = kMsMode;
    if (m_ruler)
        m_ruler->SetTimeMode(mode);
    if (m_pane)
        m_pane->SetTimeMode(mode);
    KelMeterView::SetTimeMode(mode);
    UpdateLayout();
}

int KelGraphicsTrackView::SetSnap(int value)
{
    if (m_ruler)
        m_ruler->SetSnap(value);
    if (m_pane)
        m_pane->SetSnap(value);
    const int old = KelMeterView::SetSnap(value);
    UpdateLayout();
    return old;
}

int KelGraphicsTrackView::SetGridStep(int step)
{
    if (m_ruler)
        m_ruler->SetGridStep(step);
    if (m_pane)
        m_pane->SetGridStep(step);
    const int old = KelMeterView::SetGridStep(step);
    UpdateLayout();
    return old;
}

// Scrolling. Positions are worked out in 64 bits so that the caps hold at every zoom.

bool KelGraphicsTrackView::OnScrollBy(const wxSize& amount, bool doScroll)
{
    // A call with doScroll false or with no distance moves nothing but still answers true.
    if (!doScroll || (amount.x == 0 && amount.y == 0))
        return true;
    const wxPoint pos = GetScrollPosition();
    const std::int64_t h = pos.x;
    std::int64_t dx = amount.x;
    if (h + dx > kMaxScrollPos)
        dx = kMaxScrollPos - h;
    const int clientWidth = GetClientSize().x;
    // This is the pane pixel that would stand at the window's right edge after the scroll. It is
    // cut to the int range before the conversion because PixelToTime takes an int.
    const std::int64_t rightEdge = clientWidth + h + dx - kOriginX;
    const std::int64_t t =
        PixelToTime(static_cast<int>(std::clamp<std::int64_t>(rightEdge, INT32_MIN, INT32_MAX)));
    // A scroll to the right whose edge would pass kMaxRightTime is shortened, so that the edge
    // lands one pixel before that time's pixel.
    if (dx > 0 && (t > kMaxRightTime || t < 0))
        dx = TimeToPixel(kMaxRightTime) + kOriginX - clientWidth - h - 1;
    // The range grows by what is scrolled past its end and shrinks back, never below origin + 30001.
    const std::int64_t n = h + dx;
    // The limit is the furthest position at which the window still ends within the range. With an
    // extent of 31000 and a window of 1000 it is 30000; a scroll from 29900 by 300 reaches 30200,
    // so the extent grows by 200 to 31200. Scrolling back by 300 shrinks it to 30900, or to the
    // floor if that is higher.
    const std::int64_t limit = std::max<std::int64_t>(0, m_extent - clientWidth);
    if (dx < 0)
        m_extent = std::max<std::int64_t>(m_extent + n - h, kOriginX + 30001);
    else if (dx > 0 && n > limit)
        m_extent += n - limit;
    m_extent = std::min<std::int64_t>(m_extent, INT32_MAX);
    // The bars are set again only when the range changed: a scroll within it moves their thumbs.
    if (ScrollSizes() != GetTotalSize())
        SetScrollHeight();
    // The limit is worked out again because m_extent may just have changed; the old one would hold
    // back a scroll that grew the range.
    const std::int64_t newLimit = std::max<std::int64_t>(0, m_extent - clientWidth);
    const std::int64_t clamped = std::clamp<std::int64_t>(n, 0, newLimit);
    // The neighbours hear of the range even when the position stays the same, since the extent
    // alone may have changed.
    m_neighbours->SetHorizontalRange(m_extent, clamped);
    const int dy = amount.y;
    const int newY = std::clamp(pos.y + dy, 0, GetScrollLimit().y);
    if (clamped != h || newY != pos.y) {
        // The buffer turns and only the exposed strip is drawn; the window shows it with its next
        // paint.
        MoveScrollPosition(wxPoint(static_cast<int>(clamped), newY));
        m_neighbours->SetRowsOriginX(0);
        m_neighbours->InvalidateTrackChart();
    }
    return true;
}

// Turns client pixels into pane pixels by adding the scroll position and taking off the origin and
// the ruler's height. A point on the ruler of an unscrolled view has a negative y here.
wxPoint KelGraphicsTrackView::ToPane(const wxPoint& client) const
{
    const wxPoint doc = ClientToDocPoint(client);
    return {doc.x - kOriginX, doc.y - kRulerHeight};
}

int KelGraphicsTrackView::PaneToClientX(int paneX) const
{
    return paneX + kOriginX - GetScrollPosition().x;
}

void KelGraphicsTrackView::DrawBuffer(wxDC& dc, const wxRect& clip)
{
    // With a layout pending the pane's items may be cleared or out of date, so the clip is filled
    // with background instead. The fill also keeps old pixels from staying in the buffer.
    if (!m_pane || m_refreshPending) {
        dc.SetBrush(wxBrush(GetBackgroundColour()));
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.DrawRectangle(clip);
        return;
    }
    // The track pane first; the ruler, at the top of what is shown, covers its top when scrolled down.
    const wxRect paneClip(clip.x - kOriginX, clip.y - kRulerHeight, clip.width, clip.height);
    KelDrawTrackPane(dc, *m_pane, m_measure, paneClip, kOriginX, kRulerHeight);
    // The buffer is drawn in document coordinates, so the ruler is placed at the scroll position
    // to stay at the window's top: scrolled down by 60, it is drawn from y 60.
    const int rulerTop = GetScrollPosition().y;
    const wxRect rulerClip(clip.x - kOriginX, clip.y - rulerTop, clip.width, clip.height);
    if (rulerClip.y < kRulerHeight)
        KelDrawTimeRuler(dc, *m_ruler, m_measure, rulerClip, kOriginX, rulerTop);
}

namespace {

// Where a drag outline is drawn in client coordinates.
wxRect OutlineFrame(const wxRect& client)
{
    // Both drawing paths take their frames from here, so an outline looks the same in the buffer
    // and on the window. An outline of no width or height still gets 2 pixels and stays visible.
    return wxRect(client.x + 1, client.y + 1, std::max(2, client.width), std::max(2, client.height));
}

} // namespace

// Answers true when it has written the cursor and outlines into the buffer. On false nothing has
// been written and DrawOverlay has to draw everything, so all the checks come before the first
// write.
bool KelGraphicsTrackView::DrawOverlayPixels(KelBufferPixels& pixels)
{
    // With outlines in sight, the time cursor, its marker and the outlines go into the buffer's memory,
    // in the order DrawOverlay draws them; the selected marks, drawn between them, stay on the window,
    // and so does a marker cut by the edge, so no outline may reach them. Otherwise everything is
    // drawn on the window.
    if (!m_pane || m_refreshPending || m_pane->GetOutlines().empty())
        return false;
    const wxRect shown = pixels.GetBounds();
    const int x = PaneToClientX(TimeToPixel(m_currentTime));
    const bool marker = KelCanWriteTimeMarker(shown, x, 0);
    // Collects the areas that DrawOverlay will paint on the window afterwards. An outline in the
    // buffer that touched one of them would end up under it instead of over it.
    std::vector<wxRect> onWindow;
    if (!marker)
        onWindow.push_back(KelTimeMarkerReach(x, 0));
    if (m_ruler) {
        const int ox = kOriginX - GetScrollPosition().x;
        for (std::uint32_t time : m_ruler->GetSelectedMarks()) {
            const KelRowRect r = m_ruler->GetMarkRect(time);
            onWindow.push_back(wxRect(r.left + ox, r.top, r.right - r.left, r.bottom - r.top).Inflate(3));
        }
    }
    // The frames in sight are gathered while the checks run and written only after every outline
    // has passed.
    m_inSight.clear();
    for (const KelDragOutline& outline : m_pane->GetOutlines()) {
        const wxRect frame = OutlineFrame(PaneToClient(outline.current));
        const wxRect reach = KelOutlineFrameReach(frame);
        if (!reach.Intersects(shown))
            continue;
        if (!KelCanWriteOutlineFrame(frame.GetSize()))
            return false;
        for (const wxRect& r : onWindow) {
            if (reach.Intersects(r))
                return false;
        }
        m_inSight.push_back(frame);
    }
    const int bottom = GetClientSize().y;
    // Column x - 1 becomes black and column x white, with the top byte of each pixel kept: for x =
    // 100, column 99 gets 0x000000 and column 100 gets 0xFFFFFF. These are the colours DrawOverlay
    // uses for the same strip.
    pixels.Modify(wxRect(x - 1, kRulerHeight, 2, bottom - kRulerHeight),
                  [x](int left, int, std::uint32_t* p, int count) {
                      for (int i = 0; i < count; ++i)
                          p[i] = (p[i] & 0xFF000000u) | (left + i == x ? 0xFFFFFFu : 0u);
                  });
    if (marker)
        KelWriteTimeMarker(pixels, x, 0);
    // Tells DrawOverlay whether the marker is still to be drawn: a marker cut by the edge stays
    // out of the buffer even though the rest is in it.
    m_markerInBuffer = marker;
    for (std::size_t i = 0; i < m_inSight.size(); ++i) {
        // The next frame's pixels are requested ahead while this one is being written; this
        // affects speed only, not the picture.
        if (i + 1 < m_inSight.size())
            KelPrefetchOutlineFrame(pixels, m_inSight[i + 1]);
        KelWriteOutlineFrame(pixels, m_inSight[i]);
    }
    return true;
}

// Draws on the window whatever DrawOverlayPixels did not put into the buffer. The order is cursor,
// marker, selected marks, outlines, rubber band, each over the one before.
void KelGraphicsTrackView::DrawOverlay(wxDC& dc)
{
    if (!m_pane || m_refreshPending)
        return;
    // The time cursor over the track pane, a 2-pixel strip. The toolkit cannot invert, so the strip is
    // a dark and a light line, which shows on every colour under it.
    const bool inBuffer = IsOverlayInBuffer();
    const int x = PaneToClientX(TimeToPixel(m_currentTime));
    const int bottom = GetClientSize().y;
    if (!inBuffer) {
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        dc.DrawRectangle(x - 1, kRulerHeight, 1, bottom - kRulerHeight);
        dc.SetBrush(*wxWHITE_BRUSH);
        dc.DrawRectangle(x, kRulerHeight, 1, bottom - kRulerHeight);
    }
    if (!inBuffer || !m_markerInBuffer)
        KelDrawTimeMarker(dc, x, 0);
    if (m_ruler)
        KelDrawSelectedMarks(dc, *m_ruler, kOriginX - GetScrollPosition().x, 0);
    // Drag outlines: two-pixel frames, dark with a light dotted line on them. Those wholly outside the
    // client area are left out (nothing of them would show).
    if (!inBuffer) {
        const wxRect shown(wxPoint(0, 0), GetClientSize());
        for (const KelDragOutline& outline : m_pane->GetOutlines()) {
            const wxRect frame = OutlineFrame(PaneToClient(outline.current));
            if (KelOutlineFrameReach(frame).Intersects(shown))
                KelStrokeOutlineFrame(dc, frame);
        }
    }
    if (m_pane->GetPressMode() == KelGraphicsTrackPane::kPressBand && m_pane->IsButtonHeld()) {
        // The rubber band: a dark frame with a light dotted one on it shows over every colour.
        const wxRect band = PaneToClient(m_pane->GetBand());
        // The extra pixel takes in the band's right and bottom edges, so a band with no width yet
        // still gives a frame one pixel wide.
        KelDrawBandFrame(dc, wxRect(band.x, band.y, band.width + 1, band.height + 1));
    }
}

// Both axes lose the scroll position here, and y gains the ruler's height, since the pane starts
// below the ruler. Width and height stay as they are, because pane and client pixels are the same
// size.
wxRect KelGraphicsTrackView::PaneToClient(const KelRowRect& rect) const
{
    const wxPoint pos = GetScrollPosition();
    return wxRect(rect.left + kOriginX - pos.x, rect.top + kRulerHeight - pos.y, rect.right - rect.left,
                  rect.bottom - rect.top);
}

// Repaints a part of the pane given in pane pixels. With now set the paint happens before the call
// returns, otherwise with the next paint event.
void KelGraphicsTrackView::InvalidatePaneRect(int left, int top, int right, int bottom, bool now)
{
    const wxRect r = PaneToClient({left, top, right, bottom});
    Refresh(true, &r);
    if (now)
        Update();
}

void KelGraphicsTrackView::RefreshOverlayRect(const KelRowRect& rect)
{
    wxRect r = PaneToClient(rect);
    // OutlineFrame shifts its frame by a pixel, so a drawn outline reaches past the rectangle it
    // belongs to. Without the margin, traces of it would stay behind a drag.
    r.Inflate(2);
    RefreshOverlay(r);
}

// Right and bottom are exclusive. The top equals the scroll position with no ruler height taken
// off: the first row below the ruler is document y scroll + ruler, which is pane y scroll. At
// scroll 0 the left is -kOriginX.
KelRowRect KelGraphicsTrackView::GetVisiblePaneRect() const
{
    const wxSize client = GetClientSize();
    const wxPoint pos = GetScrollPosition();
    const int left = pos.x - kOriginX;
    const int top = pos.y;
    return {left, top, left + client.x, top + std::max(0, client.y - kRulerHeight)};
}

void KelGraphicsTrackView::ScrollToRect(const KelRowRect& rect)
{
    // The view's own rule works in document coordinates.
    EnsureRectVisible(rect);
}

// Scrolls only when the rectangle is not wholly visible, and treats each axis on its own.
void KelGraphicsTrackView::EnsureRectVisible(const KelRowRect& r)
{
    const KelRowRect v = GetVisiblePaneRect();
    if (r.left >= v.left && r.top >= v.top && r.right <= v.right && r.bottom <= v.bottom)
        return;
    const auto axis = [](int lo, int hi, int vlo, int vhi) {
        // A rectangle smaller than the view moves by the least that shows it whole: with a view of
        // 0 to 800, one at 850 to 900 scrolls by 100 and ends at the right edge.
        if (hi - lo < vhi - vlo) {
            if (lo < vlo)
                return lo - vlo;
            if (hi > vhi)
                return hi - vhi;
            return 0;
        }
        // A rectangle as large as the view or larger moves only when none of it shows, and then
        // its start goes to the middle: 1000 to 2000 with a view of 0 to 800 scrolls by 1000 - 400
        // = 600.
        if (hi <= vlo || lo >= vhi)
            return lo - (vlo + vhi) / 2;
        return 0;
    };
    OnScrollBy(wxSize(axis(r.left, r.right, v.left, v.right), axis(r.top, r.bottom, v.top, v.bottom)));
}

// A point already in view moves nothing; one outside is brought to the middle, not just to the
// edge.
void KelGraphicsTrackView::CenterOnPoint(int x, int y)
{
    const KelRowRect v = GetVisiblePaneRect();
    if (x >= v.left && x < v.right && y >= v.top && y < v.bottom)
        return;
    OnScrollBy(wxSize(x - (v.left + v.right) / 2, y - (v.top + v.bottom) / 2));
}

void KelGraphicsTrackView::ScrollTowardsPoint(int x, int y)
{
    const KelRowRect v = GetVisiblePaneRect();
    // Gives the smallest shift that brings the point in. The right edge is exclusive, hence the
    // added 1: with the edge at 800, a point at 800 scrolls by 1.
    const int dx = x < v.left ? x - v.left : x >= v.right ? x - v.right + 1 : 0;
    const int dy = y < v.top ? y - v.top : y >= v.bottom ? y - v.bottom + 1 : 0;
    if (dx != 0 || dy != 0)
        OnScrollBy(wxSize(dx, dy));
}

void KelGraphicsTrackView::RefreshLayout()
{
    UpdateLayout();
    Refresh();
}

void KelGraphicsTrackView::SetMessageOwner(bool on)
{
    if (on)
        KelMessageBox::SetModelessOwner(wxGetTopLevelParent(this));
    else
        KelMessageBox::ClearModelessOwner();
}

// Clears the view's side of a press only. The pane keeps its own press state, so HandleKeyDown
// calls CancelPress before this.
void KelGraphicsTrackView::ReleasePress()
{
    m_pointerTarget = 0;
    if (HasCapture())
        ReleaseMouse();
}

// Mouse: the ruler band at the top, everything below it is the track pane.

void KelGraphicsTrackView::SelectGraphicsTrack(bool select)
{
    KelTrack* track = m_pane ? m_pane->GetGraphicsTrack() : nullptr;
    if (!track)
        return;
    // Acts only on a real change of state, so the repeated calls from clicks and focus changes do
    // not touch the track again. The guard is held while the track is modified.
    if (select && !track->IsSelected()) {
        KelAccessGuard guard(track, this);
        track->SetSelected(true);
        m_neighbours->SelectTrack(nullptr);
    } else if (!select && track->IsSelected()) {
        KelAccessGuard guard(track, this);
        track->SetSelected(false);
    }
}

void KelGraphicsTrackView::HandleLeftDown(wxMouseEvent& event)
{
    SetFocus();
    if (!m_pane) {
        KelMeterView::HandleLeftDown(event);
        return;
    }
    SelectGraphicsTrack(true);
    const wxPoint p = ToPane(event.GetPosition());
    const int flags = event.ControlDown() ? kKelMouseControl : 0;
    if (InRuler(event.GetPosition())) {
        // m_pointerTarget records where the press began: 2 for the ruler, 1 for the pane, 0 for
        // none. The move and release handlers go by it rather than by where the pointer is later.
        m_pointerTarget = 2;
        // Selected marks and selected pane items exclude each other: hitting a mark clears the
        // pane's selection, and a press in the pane clears the marks. A ruler press that hits no
        // mark seeks to that time. The y is the client's, as the ruler does not scroll down.
        if (m_ruler->SelectMarkAt(flags, p.x, event.GetPosition().y))
            m_pane->ClearSelection();
        else
            m_ruler->SeekToPixel(p.x);
    } else {
        m_pointerTarget = 1;
        m_pane->OnLButtonDown(flags, p.x, p.y);
        m_ruler->ClearMarkSelection();
    }
    KelMeterView::HandleLeftDown(event);
}

// Scrolls one step a call. Sideways the pointer has to leave the window, while up and down it is
// enough to come within the ruler's height of the top or bottom edge.
void KelGraphicsTrackView::AutoScroll(const wxPoint& client)
{
    const wxSize size = GetClientSize();
    const int top = kRulerHeight;
    const wxPoint limit = GetScrollLimit();
    // The extent is tested as well as the limit, because OnScrollBy can widen the range as it
    // scrolls.
    if (limit.x > 0 || m_extent > size.x) {
        if (client.x > size.x) {
            OnScrollBy(wxSize(kAutoScrollX, 0));
            m_neighbours->InvalidateTrackChart();
        } else if (client.x < 0) {
            OnScrollBy(wxSize(-kAutoScrollX, 0));
            m_neighbours->InvalidateTrackChart();
        }
    }
    if (limit.y > 0) {
        if (client.y > size.y - top)
            OnScrollBy(wxSize(0, kAutoScrollY));
        else if (client.y < top)
            OnScrollBy(wxSize(0, -kAutoScrollY));
    }
}

void KelGraphicsTrackView::SetPaneCursor(KelPaneCursorKind kind)
{
    // The same cursor object each time: the toolkit then sees that nothing changed.
    wxCursor& cursor = m_paneCursors[static_cast<std::size_t>(kind)];
    // Each kind's cursor is made on first use and then kept, so m_paneCursors needs a place for
    // every value of the enum.
    if (!cursor.IsOk())
        cursor = CursorOf(kind);
    SetCursor(cursor);
}

void KelGraphicsTrackView::HandleMouseMove(wxMouseEvent& event)
{
    if (!m_pane)
        return;
    const wxPoint client = event.GetPosition();
    const wxPoint p = ToPane(client);
    const int flags = event.ControlDown() ? kKelMouseControl : 0;
    // While a pane press is held, moves go to the pane even over the ruler or outside the window,
    // so a drag is not cut short there. A drag hit of 0 leaves the cursor as it is.
    if (m_pointerTarget == 1 && m_pane->IsButtonHeld()) {
        m_pane->OnMouseMove(flags, p.x, p.y);
        if (const int hit = m_pane->GetDragCursorHit())
            SetPaneCursor(KelGraphicsTrackPane::CursorForHit(hit, false, false));
    } else if (InRuler(client)) {
        SetCursor(wxCursor(wxCURSOR_ARROW));
    } else {
        const KelPaneCursorKind kind = m_pane->OnMouseMove(flags, p.x, p.y);
        if (kind != KelPaneCursorKind::Keep)
            SetPaneCursor(kind);
    }
    // Comes after the pane has handled the move, because scrolling changes the pane point that
    // this client position stands for.
    if (event.LeftIsDown() && m_pointerTarget != 0)
        AutoScroll(client);
}

void KelGraphicsTrackView::HandleLeftUp(wxMouseEvent& event)
{
    // IsButtonHeld is tested because the press may have been cancelled by Esc or by loss of the
    // capture; its later release must not complete anything.
    if (m_pointerTarget == 1 && m_pane && m_pane->IsButtonHeld()) {
        const wxPoint p = ToPane(event.GetPosition());
        m_pane->OnLButtonUp(event.ControlDown() ? kKelMouseControl : 0, p.x, p.y);
    }
    m_pointerTarget = 0;
    KelMeterView::HandleLeftUp(event);
    m_neighbours->RefreshAllBars();
}

void KelGraphicsTrackView::RightClickRuler(const wxPoint& client)
{
    if (m_ruler)
        SetCursorAtPixel(ToPane(client).x);
}

void KelGraphicsTrackView::HandleRightDown(wxMouseEvent& event)
{
    if (m_pane) {
        SelectGraphicsTrack(true);
        // A right press on the ruler moves the time cursor at once. In the pane only the target is
        // noted, and the pane acts on the release in OnRightUp.
        if (InRuler(event.GetPosition())) {
            m_pointerTarget = 2;
            RightClickRuler(event.GetPosition());
        } else {
            m_pointerTarget = 1;
        }
    }
    KelMeterView::HandleRightDown(event);
    m_neighbours->RefreshAllBars();
}

void KelGraphicsTrackView::OnRightUp(wxMouseEvent& event)
{
    // The pane gets the release only if the press was noted as its own, so a right press begun on
    // the ruler and let go over the pane does nothing there.
    if (m_pointerTarget == 1 && m_pane) {
        const wxPoint p = ToPane(event.GetPosition());
        m_pane->OnRButtonUp(event.ControlDown() ? kKelMouseControl : 0, p.x, p.y);
    }
    m_pointerTarget = 0;
    event.Skip();
}

void KelGraphicsTrackView::ShowContextMenu(int x, int y)
{
    // The menu is owned here and freed after PopupMenu returns, which it does once the menu has
    // closed. The point comes in pane pixels and is turned into client pixels.
    std::unique_ptr<wxMenu> menu(CreateContextMenu());
    const wxPoint pos = GetScrollPosition();
    PopupMenu(menu.get(), wxPoint(x + kOriginX - pos.x, y + kRulerHeight - pos.y));
}

void KelGraphicsTrackView::OnLeftDouble(wxMouseEvent& event)
{
    if (!m_pane) {
        event.Skip();
        return;
    }
    const wxPoint p = ToPane(event.GetPosition());
    if (InRuler(event.GetPosition())) {
        // Only a mark at a time above 0 counts; -1 stands for a missing ruler.
        const std::int64_t t = m_ruler ? m_ruler->GetMarkAt(p.x, event.GetPosition().y) : -1;
        if (t > 0 && !m_root) {
            event.Skip();
            return;
        }
        if (t > 0) {
            bool busy = false;
            // A new event is offered only when no track of the document is busy, not just the
            // graphics track.
            for (int i = 0; i < m_root->GetTrackCount(); ++i) {
                const KelTrack* track = m_root->GetTrack(i);
                busy = busy || (track && track->GetBusyCount() != 0);
            }
            if (!busy)
                NewEventAtMark(t);
        }
    } else {
        m_pane->OnLButtonDblClk(event.ControlDown() ? kKelMouseControl : 0, p.x, p.y);
    }
    event.Skip();
}

void KelGraphicsTrackView::EndPendingPress()
{
    // A release at the origin ends a band or a drag in progress.
    if (m_pointerTarget == 1 && m_pane && m_pane->IsButtonHeld())
        m_pane->OnLButtonUp(0, 0, 0);
    m_pointerTarget = 0;
}

void KelGraphicsTrackView::OnCaptureLost(wxMouseCaptureLostEvent& event)
{
    // Losing the pointer mid-press is a cancel, like the right button.
    if (m_pane && m_pane->IsButtonHeld())
        m_pane->CancelPress();
    m_pointerTarget = 0;
    event.Skip();
}

void KelGraphicsTrackView::OnFocus(wxFocusEvent& event)
{
    // The view's activation: a pending press ends; the graphics track is the selected track while the
    // view is active.
    EndPendingPress();
    // HandleHint reads this flag to leave out selection hints while the view is active.
    m_active = event.GetEventType() == wxEVT_SET_FOCUS;
    if (m_active)
        SelectGraphicsTrack(true);
    event.Skip();
}

std::uint32_t KelGraphicsTrackView::NewEventAtMark(std::int64_t time)
{
    KelTrack* track = m_pane ? m_pane->GetGraphicsTrack() : nullptr;
    if (!track)
        return 0;
    std::uint32_t type = 0;
    {
        // The track is held while the choice dialog is open and the event is made; the inner block
        // ends the hold before the type is returned.
        KelBusyHold hold(track);
        type = KelNewEventTypeOfChoice(m_chooseKind(this, 0));
        // A choice of type 0 makes no event, and the caller gets 0 as it does when there is no
        // track. The time is held at 0 or more before it becomes unsigned, where a negative value
        // would turn into a huge one.
        if (type != 0)
            m_pane->NewEventAt(type, static_cast<std::uint32_t>(std::max<std::int64_t>(0, time)));
    }
    return type;
}

wxMenu* KelGraphicsTrackView::CreateContextMenu() const
{
    // Menu 1333 with the main frame's command ids: the frame's routing reaches the view's commands and
    // its own, and greys each by its rule.
    const auto text = [](int id) { return wxString::FromUTF8(KelLoadString(KelMenuTextId(id))); };
    // The caller owns the menu returned. The submenus belong to it once appended and are freed
    // with it.
    auto* menu = new wxMenu;
    const auto add = [&](wxMenu* to, int id) { to->Append(id, text(id)); };
    add(menu, kCmdGraphicsTrackInfo);
    menu->AppendSeparator();
    for (int id : {kCmdCreateBlock, kCmdEditBlock, kCmdChangeBlockName, kCmdDeleteBlock})
        add(menu, id);
    auto* backdrop = new wxMenu;
    for (int id : {kCmdBackdropAdd, kCmdBackdropModify, kCmdBackdropDelete})
        add(backdrop, id);
    const auto caption = [](std::uint32_t id) { return wxString::FromUTF8(KelLoadString(id)); };
    menu->AppendSubMenu(backdrop, caption(kMenuCaptionBackdropColor));
    menu->AppendSeparator();
    for (int id : {kCmdWipeEdit, kCmdGraphicsTrackListEdit, kCmdListEdit, kCmdBlockList, kCmdDuplicationCheck,
                   kCmdObjectRegistration, kCmdEditUserFont})
        add(menu, id);
    auto* import = new wxMenu;
    add(import, kCmdImportQf);
    add(import, kCmdImportText);
    menu->AppendSubMenu(import, caption(kMenuCaptionImport));
    auto* exportMenu = new wxMenu;
    add(exportMenu, kCmdExportText);
    menu->AppendSubMenu(exportMenu, caption(kMenuCaptionExport));
    auto* timebase = new wxMenu;
    timebase->AppendCheckItem(kCmdTimeSignatureDisplay, text(kCmdTimeSignatureDisplay));
    timebase->AppendCheckItem(kCmdActualTimeDisplay, text(kCmdActualTimeDisplay));
    menu->AppendSubMenu(timebase, caption(kMenuCaptionTimebase));
    add(menu, kCmdZoomIn);
    add(menu, kCmdZoomOut);
    return menu;
}

// Keys.

bool KelGraphicsTrackView::HandleKeyDown(const wxKeyEvent& event)
{
    // Answers true when the key was used. Keys are offered in a fixed order: Esc during a press,
    // the ruler, the command keys, the pane and at last the play keys, and the first taker ends
    // the search.
    if (!m_pane)
        return false;
    const int key = PaneKeyOf(event.GetKeyCode());
    if (event.GetKeyCode() == WXK_ESCAPE && m_pane->IsButtonHeld()) {
        // Esc does what the right button does: the band or drag ends and nothing is changed.
        m_pane->CancelPress();
        ReleasePress();
        return true;
    }
    if (m_ruler && m_ruler->OnKeyDown(key))
        return true;
    // Ctrl+A and Ctrl+C are the menus' Select All and Copy: the accelerators take them before the view.
    if (event.ControlDown() && (key == kKelKeyA || key == kKelKeyC))
        return false;
    // The keys call the handlers of their menu commands.
    switch (key) {
    case kKelKeyEnter:
    case kKelKeyA:
        // With an event selected the key is used up even if the command is disabled. With none
        // selected it goes on to the pane and the play keys.
        if (m_pane->GetFirstSelectedEventItem(0x7FF)) {
            // A key does not pass through the menu's greying, so the command's own rule is asked
            // here before it runs.
            if (KelGraphicsCommandEnabled(kCmdEventAttribute, GatherCommandState()))
                RunViewCommand(kCmdEventAttribute);
            return true;
        }
        break;
    case kKelKeyC:
        RunViewCommand(kCmdAlignCenter);
        return true;
    case kKelKeyL:
        RunViewCommand(kCmdAlignLeft);
        return true;
    case kKelKeyR:
        RunViewCommand(kCmdAlignRight);
        return true;
    default:
        break;
    }
    if (m_pane->OnKeyDown(key))
        return true;
    return HandlePlayKey(event);
}

void KelGraphicsTrackView::HandleKeyUp()
{
    if (m_pane)
        m_pane->OnKeyUp();
}

void KelGraphicsTrackView::OnKeyDown(wxKeyEvent& event)
{
    // An unused key is skipped so that the toolkit can pass it on.
    if (!HandleKeyDown(event))
        event.Skip();
}

void KelGraphicsTrackView::OnKeyUp(wxKeyEvent& event)
{
    HandleKeyUp();
    event.Skip();
}

void KelGraphicsTrackView::OnSizeEvent(wxSizeEvent& event)
{
    // The scroll range and the page size both depend on the client size, so they are set again on
    // each resize, even before a pane exists.
    SetScrollHeight();
    Refresh();
    event.Skip();
}
