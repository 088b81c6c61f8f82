#pragma once
// The time bar: a sequence of consecutive durations (one per character of a text) shown as the
// characters' running times on a time ruler, dragged box by box in time, zoomed and scrolled. The bar
// is an object of its host page before it has a window: it takes its items and text then, and makes its
// window when the page first shows (CreateWindow over the placeholder's rectangle). The window belongs
// to its parent; the bar tells it apart from the object and destroys it when it goes first.
//
// The times it holds are the running ends: the first is the first duration, each further one adds the
// next. The host changes the zoom (1 to 70 ms a pixel) and calls Recalc.

#include "core/timescale/KelTempoMapBase.h"
#include "views/graphics/timebar/KelTimeBarRow.h"
#include "views/graphics/timebar/KelTimeBarRuler.h"

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <cstdint>
#include <string>
#include <vector>

class KelTimeBarWindow;
class KelTrackingToolTip;
class wxDC;
class wxWindow;

class KelTimeBar : private KelTimeBarRowOwner {
public:
    static constexpr int kStartZoom = 15;
    static constexpr int kItemsZoom = 20;
    static constexpr int kRowHeight = 25;
    // Room right of the total time that scrolling leaves.
    static constexpr int kTailPixels = 150;
    enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, Top, Bottom, Thumb };

    KelTimeBar();
    ~KelTimeBar() override;
    KelTimeBar(const KelTimeBar&) = delete;
    KelTimeBar& operator=(const KelTimeBar&) = delete;

    bool CreateWindow(wxWindow* parent, const wxRect& rect, int id = -1);
    wxWindow* GetWindow() const;

    void SetItems(const KelTempoMapBase* tempoMap, const std::vector<std::uint32_t>& durations,
                  const std::string& text, std::uint32_t totalTime);
    void SetTextAndLength(const std::string& text, std::uint32_t totalTime);
    // The first `count` boxes are drawn enabled.
    void SetDesignatedCount(int count);
    void Recalc() override;
    int GetZoom() const { return m_zoom; }
    void SetZoom(int zoom) { m_zoom = zoom; }

    const std::vector<std::uint32_t>& GetItemEnds() const { return m_ends; }
    std::size_t GetItemCount() const { return m_ends.size(); }
    // The last running end (the total of the durations shown), 0 without items.
    std::uint32_t GetLastItemEnd() const { return m_ends.empty() ? 0 : m_ends.back(); }
    // The first `count` durations the ends give (each end minus the one before).
    std::vector<std::uint32_t> GetDurations(std::size_t count) const;
    const std::string& GetText() const { return m_text; }
    std::uint32_t GetTotalTime() const { return m_totalTime; }
    int GetDesignatedCount() const { return m_designatedCount; }

    // The running ends of durations, summed wide: a sum past 32 bits stays at the largest value.
    static std::vector<std::uint32_t> RunningEnds(const std::vector<std::uint32_t>& durations);

    // A rectangle of the row in window coordinates, with the left edge kept at -1 and the right one
    // within 30001 pixels.
    KelRect ToWindowRect(const KelRect& rect) const;
    // While a box is dragged its time, otherwise the text of rest.
    wxString GetTipText() const;
    KelTrackingToolTip* GetTrackingTip() const { return m_tip; }

    // The window's input, in client coordinates; the window forwards its events here.
    void PressLeft(const wxPoint& at);
    void Motion(const wxPoint& at, bool leftHeld);
    void ReleaseLeft(const wxPoint& at);
    void PressRight();
    void ReleaseRight();
    void LoseCapture();
    void Scroll(int orientation, ScrollCode code, int thumb = 0);
    // Paints the rows into the buffer, then the drag frames over the window.
    void Draw(wxDC& dc, const wxRect& clip);
    void DrawFeedback(wxDC& dc);

    // The horizontal offset of both rows (0 or negative) and the row's top.
    int GetHorizontalOffset() const { return m_row.GetOrigin().x; }
    int GetRowTop() const { return m_row.GetTop(); }
    bool IsDragging() const { return m_dragging; }
    KelTimeBarRow& GetRow() { return m_row; }
    KelTimeBarRuler& GetRuler() { return m_ruler; }

private:
    friend class KelTimeBarWindow;

    void ShowTrackingTip(int x, int y) override;
    void MoveTrackingTip(int x, int y) override;
    void InvalidateRowRect(const KelRect& rect) override;
    void RefreshDragFeedback() override;

    void WindowGone()
    {
        // The tip is the window's child and goes with it.
        DestroyTip();
        m_window = nullptr;
    }
    void DestroyTip();
    wxPoint TipScreenPoint(int x, int y) const;
    wxSize ClientSize() const;
    int TotalPixels() const;
    void SetHorizontalOffset(int offset);
    int LimitLineRight(int offset) const;
    void SetRowTop(int top);
    void UpdateScrollBars();
    bool InRow(const wxPoint& at) const;

    KelTimeBarRuler m_ruler;
    std::vector<std::uint32_t> m_ends;
    KelTimeBarRow m_row;
    std::string m_text;
    std::uint32_t m_totalTime = 0;
    int m_designatedCount = 0;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    int m_zoom = kStartZoom;
    int m_clampLimit = 0;
    bool m_dragging = false;
    KelTrackingToolTip* m_tip = nullptr;
    KelTimeBarWindow* m_window = nullptr;
};
