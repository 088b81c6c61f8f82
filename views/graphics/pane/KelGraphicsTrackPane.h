#pragma once
// The graphics track pane: the pane base with its press machine. A left press on empty space or a row
// starts a rubber band, on anything else a drag when the pane accepts one; the drag follows the pointer
// once it left a 3-pixel square; the release selects (a click), ends the band or commits the drag; a
// right release cancels a press in progress or asks for the context menu. Coordinates are the pane's;
// the view converts, sets the cursor the pane names and draws the band over its blit.

#include "views/graphics/pane/KelGraphicsPaneBase.h"

// Mouse key flags as the view hands them over.
constexpr int kKelMouseControl = 8;

// Windows key codes the pane's keys are told by.
enum KelPaneKey : int {
    kKelKeyEnter = 13,
    kKelKeyLeft = 37,
    kKelKeyUp = 38,
    kKelKeyRight = 39,
    kKelKeyDown = 40,
    kKelKeyDelete = 46,
    kKelKeyA = 65,
    kKelKeyC = 67,
    kKelKeyD = 68,
    kKelKeyL = 76,
    kKelKeyR = 82,
};

// The cursor a pointer position asks for.
enum class KelPaneCursorKind { Keep, Arrow, SizeWE, Hand, SizeNWSE, SizeNESW, StartEdge };

class KelGraphicsTrackPane : public KelGraphicsPaneBase {
public:
    static constexpr int kPressNone = 0;
    static constexpr int kPressBand = 1;
    static constexpr int kPressDrag = 2;

    using KelGraphicsPaneBase::KelGraphicsPaneBase;

    // Rebuilds rows and items and lays them out; the pane's height becomes the rows' union's.
    KelRowRect CalcLayout();

    void OnLButtonDown(int flags, int x, int y);
    // The cursor for the point when no button is held (Keep while one is).
    KelPaneCursorKind OnMouseMove(int flags, int x, int y);
    void OnLButtonUp(int flags, int x, int y);
    void OnRButtonUp(int flags, int x, int y);
    void OnLButtonDblClk(int flags, int x, int y);
    // True when the pane used the key.
    bool OnKeyDown(int key);
    void OnKeyUp() { ResetKeyRepeat(); }

    // Ends a press without committing: a band clears the selection, a drag is cancelled.
    void CancelPress();
    void EndPress() override;

    int GetPressMode() const { return m_pressMode; }
    bool IsButtonHeld() const { return m_buttonHeld; }
    bool HasMoved() const { return m_moved; }
    // The band as drawn, normalised; only while a band is pressed.
    KelRowRect GetBand() const;

    static KelPaneCursorKind CursorForHit(int hitCode, bool control, bool overItem);

private:
    void SetBand(int x, int y);
    void ResetPress();

    int m_pressX = 0;
    int m_pressY = 0;
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_buttonHeld = false;
    int m_pressMode = kPressNone;
    bool m_moved = false;
    bool m_pressOnItemWithControl = false;
};
