/*
 * Turns mouse and key input on the pane into selections, drags, nudges and edits. A left press
 * becomes either a drag or a rubber band, moves feed whichever was chosen, and the release decides
 * between finishing it and treating it as a plain click. The press point, the last point, the
 * press mode and the moved flag carry this from one handler to the next, so moves and releases
 * mean something only after a press. ResetPress closes each way out: release, cancel or a forced
 * end.
 */
#include "views/graphics/pane/KelGraphicsTrackPane.h"

#include "views/graphics/pane/KelGraphicsPaneHost.h"

#include <algorithm>

// Rebuilds the items before laying them out, then takes the pane's height from the rectangle
// around the rows.
KelRowRect KelGraphicsTrackPane::CalcLayout()
{
    Rebuild();
    const KelRowRect all = LayoutRows();
    SetHeight(all.bottom - all.top);
    return all;
}

// Ordered corners, whichever way the pointer went from the press point.
KelRowRect KelGraphicsTrackPane::GetBand() const
{
    return {std::min(m_pressX, m_lastX), std::min(m_pressY, m_lastY), std::max(m_pressX, m_lastX),
            std::max(m_pressY, m_lastY)};
}

void KelGraphicsTrackPane::SetBand(int x, int y)
{
    // The old band goes with the next blit, the new one is drawn over it.
    if (GetHost())
        GetHost()->RefreshOverlayRect(GetBand());
    m_lastX = x;
    m_lastY = y;
    if (GetHost())
        GetHost()->RefreshOverlayRect(GetBand());
}

// The press and last points are left as they are; they mean nothing until the next press sets
// them.
void KelGraphicsTrackPane::ResetPress()
{
    m_pressMode = kPressNone;
    m_buttonHeld = false;
    m_moved = false;
    m_pressOnItemWithControl = false;
}

void KelGraphicsTrackPane::OnLButtonDown(int flags, int x, int y)
{
    m_buttonHeld = true;
    m_moved = false;
    m_pressMode = kPressNone;
    m_pressX = m_lastX = x;
    m_pressY = m_lastY = y;
    const int code = HitTest(x, y);
    // Remembered from the press, because the release needs to know whether Ctrl was already down
    // over an item at that moment.
    m_pressOnItemWithControl = (flags & kKelMouseControl) != 0 && HasEventItemAt(x, y);
    // Empty space and the free area of a row start a band, and so does any other spot where
    // StartDrag declines.
    if (code != kKelPaneHitNone && code != kKelPaneHitRow && StartDrag(flags, x, y)) {
        m_pressMode = kPressDrag;
        return;
    }
    m_pressMode = kPressBand;
    if (GetHost())
        GetHost()->RefreshOverlayRect(GetBand());
}

KelPaneCursorKind KelGraphicsTrackPane::OnMouseMove(int flags, int x, int y)
{
    if (!m_buttonHeld) {
        return CursorForHit(HitTest(x, y), (flags & kKelMouseControl) != 0, HasEventItemAt(x, y));
    }
    if (m_pressMode == kPressDrag) {
        // Tracking starts once the press point lies outside the square of 3 pixels around the
        // pointer's previous position.
        if (!m_moved && (m_pressX < m_lastX - 3 || m_pressX >= m_lastX + 3 || m_pressY < m_lastY - 3 ||
                         m_pressY >= m_lastY + 3))
            m_moved = true;
        // With the press at x = 100, a previous x of 104 starts tracking (100 < 101) and 103 does
        // not; to the left, 97 is enough (100 >= 100). The previous point is stored after the
        // test, so tracking begins one move after the distance is reached.
        if (m_moved)
            TrackDrag(x, y);
        m_lastX = x;
        m_lastY = y;
    } else if (m_pressMode == kPressBand) {
        KelRowRect band{std::min(m_pressX, x), std::min(m_pressY, y), std::max(m_pressX, x),
                        std::max(m_pressY, y)};
        // The selection follows the band while it is being pulled, not just at the release.
        RubberBandSelect(band);
        SetBand(x, y);
        if (!m_moved && (x != m_pressX || y != m_pressY))
            m_moved = true;
    }
    return KelPaneCursorKind::Keep;
}

void KelGraphicsTrackPane::OnLButtonUp(int flags, int x, int y)
{
    if (!m_buttonHeld)
        return;
    // Feeds the release point through the move handler first, so that the last point and the
    // tracked drag are up to date for the decisions below.
    OnMouseMove(flags, x, y);
    const bool control = (flags & kKelMouseControl) != 0;
    if (m_pressMode == kPressBand) {
        if (GetHost())
            GetHost()->RefreshOverlayRect(GetBand());
        // A band that ends on its press point counts as a click, even if it was larger in between.
        // A click that hits nothing places the cursor.
        if (m_pressX == m_lastX && m_pressY == m_lastY) {
            if (!ClickSelect(x, y, true) && GetHost())
                GetHost()->SetCursorAtPixel(x);
        } else {
            RubberBandSelect(GetBand());
        }
    } else if (m_pressMode == kPressDrag) {
        if (m_moved) {
            // Ctrl is read at the release, so a bar drag can still become a copy, or stop being
            // one, until the button goes up.
            if (control && GetDrag().mode == 3)
                EndCopyDrag(true);
            else
                EndDrag(true);
        } else {
            // A click on an item: Ctrl toggles it and keeps the rest; the cursor moves either way.
            EndDrag(false);
            // Keeping the other selections takes Ctrl both at the press over an item and at the
            // release; otherwise they are cleared first.
            ClickSelect(x, y, !(control && m_pressOnItemWithControl));
            if (GetHost())
                GetHost()->SetCursorAtPixel(x);
        }
    }
    ResetPress();
}

// An abandoned band clears the selection; it does not bring back the one from before the press.
void KelGraphicsTrackPane::CancelPress()
{
    if (m_pressMode == kPressBand) {
        if (GetHost())
            GetHost()->RefreshOverlayRect(GetBand());
        ClearSelection();
    } else if (m_pressMode == kPressDrag) {
        CancelDrag(m_lastX, m_lastY);
    }
    ResetPress();
}

// During a left press the right button cancels it and opens no menu.
void KelGraphicsTrackPane::OnRButtonUp(int /*flags*/, int x, int y)
{
    if (m_buttonHeld) {
        CancelPress();
        if (GetHost())
            GetHost()->ReleasePress();
        return;
    }
    if (GetHost())
        GetHost()->ShowContextMenu(x, y);
}

// Empty space edits the backdrop colour, any zone of a bar its event, and a row its block. Hits
// without a case here are ignored.
void KelGraphicsTrackPane::OnLButtonDblClk(int /*flags*/, int x, int y)
{
    switch (HitTest(x, y)) {
    case kKelPaneHitNone:
        ModifyBackdropColorAt(x);
        break;
    case kKelPaneHitGate:
    case kKelPaneHitColorMark:
    case kKelPaneHitBar:
    case kKelPaneHitStart:
    case kKelPaneHitWipeEntry:
        EditEventAt(x, y);
        break;
    case kKelPaneHitRow:
    case kKelPaneHitHeader:
    case kKelPaneHitScaleRight:
        OpenBlockAt(x, y);
        break;
    default:
        break;
    }
}

bool KelGraphicsTrackPane::OnKeyDown(int key)
{
    // Counted before any early return, so keys that are not handled here are counted as well.
    CountKeyDown(key);
    const bool free = HasSelection() && !IsAnyObjectBusy();
    switch (key) {
    case kKelKeyLeft:
    case kKelKeyUp:
    case kKelKeyRight:
    case kKelKeyDown:
        // Returning false reports the key as not handled, which happens when nothing is selected
        // or an object is busy.
        if (!free)
            return false;
        if (key == kKelKeyLeft)
            NudgeLeft();
        else if (key == kKelKeyUp)
            NudgeUp();
        else if (key == kKelKeyRight)
            NudgeRight();
        else
            NudgeDown();
        return true;
    case kKelKeyDelete:
    case kKelKeyD:
        if (!free)
            return false;
        DeleteSelection();
        return true;
    default:
        return false;
    }
}

void KelGraphicsTrackPane::EndPress()
{
    // Items are about to go: a drag is dropped without touching them, a band only stops.
    if (!m_buttonHeld)
        return;
    // Must come before ResetPress, which clears the press mode tested here.
    if (m_pressMode == kPressBand && GetHost())
        GetHost()->RefreshOverlayRect(GetBand());
    ResetPress();
    if (GetHost())
        GetHost()->ReleasePress();
}

// With Ctrl held, the edge and mark zones show the hand instead of a sizing cursor if an item lies
// under the pointer, and otherwise leave the cursor as it is.
KelPaneCursorKind KelGraphicsTrackPane::CursorForHit(int hitCode, bool control, bool overItem)
{
    switch (hitCode) {
    case kKelPaneHitGate:
    case kKelPaneHitColorMark:
    case kKelPaneHitWipeEntry:
        if (control)
            return overItem ? KelPaneCursorKind::Hand : KelPaneCursorKind::Keep;
        return KelPaneCursorKind::SizeWE;
    case kKelPaneHitBar:
    case kKelPaneHitHeader:
        return KelPaneCursorKind::Hand;
    case kKelPaneHitScaleRight:
        return KelPaneCursorKind::SizeNWSE;
    case kKelPaneHitBackdrop:
        return KelPaneCursorKind::SizeWE;
    case kKelPaneHitStart:
        if (control)
            return overItem ? KelPaneCursorKind::Hand : KelPaneCursorKind::Keep;
        return KelPaneCursorKind::StartEdge;
    case kKelPaneHitScaleLeft:
        return KelPaneCursorKind::SizeNESW;
    default:
        return KelPaneCursorKind::Arrow;
    }
}
