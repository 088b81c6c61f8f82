#pragma once
// A strip of trapezoid tabs with two scroll arrows at its left. A click asks the parent first
// (wxEVT_KEL_TAB_CHANGING, which it may veto) and then tells it (wxEVT_KEL_TAB_CHANGED). Tab texts are
// document bytes of the system code page.

#include "app/drawing/KelBufferedWnd.h"

#include <memory>
#include <string>
#include <vector>

class KelTabItem {
public:
    static constexpr std::size_t kMaxShownBytes = 16;

    void Set(const std::string& text, void* itemData);
    // At most 16 bytes of the text, never half a double-byte character, then "..." when cut.
    static std::string MakeDisplayText(const std::string& text, int codePage);
    std::string GetDisplayText() const;
    void Measure(wxDC& dc);
    void Draw(wxDC& dc, bool selected) const;

    int width = 0;
    int height = 0;
    wxRect rect;
    std::string text;
    void* itemData = nullptr;
};

class KelTabStrip : public KelBufferedWnd {
public:
    KelTabStrip(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                const wxSize& size = wxDefaultSize);
    ~KelTabStrip() override;

    void AddTab(std::unique_ptr<KelTabItem> tab);
    // Selects the first tab with the data and scrolls it into view; the parent is not told.
    void SelectTabByData(void* itemData);
    void* GetSelectedItem() const;
    void RemoveAllTabs();
    wxRect GetTabExtent();
    std::size_t GetTabCount() const { return m_tabs.size(); }
    const KelTabItem& GetTab(std::size_t index) const { return *m_tabs[index]; }
    std::size_t GetFirstVisible() const { return m_firstVisible; }
    bool AreArrowsEnabled() const { return m_arrowsEnabled; }
    // The width of the arrow band at the left.
    int GetArrowBandWidth() const;

    void LayoutTabs();
    void UpdateScrollState();
    void EnsureTabVisible(std::size_t index);
    // One step of the arrows: -1 left, +1 right.
    void ScrollTabs(int direction);
    // A click in strip coordinates, as the left button gives it.
    void ClickAt(const wxPoint& point);

protected:
    wxSize DoGetBestSize() const override;
    void DrawBuffer(wxDC& dc, const wxRect& clip) override;

private:
    void DrawArrows(wxDC& dc) const;
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);

    std::vector<std::unique_ptr<KelTabItem>> m_tabs;
    KelTabItem* m_selected = nullptr;
    bool m_arrowsEnabled = false;
    std::size_t m_firstVisible = 0;
    int m_scrollOffset = 0;
};
