#pragma once
// The base of the graphics events: an event with its bar position in the time edit view and its row in
// the graphics track view, the default time bar, and the operations every graphics event supplies (hit
// test, descriptions, display rectangle, drawing on a page).

#include "core/KelPixelCanvas.h"
#include "core/font/KelFont.h"
#include "graphics/KelEvent.h"

#include <string>

class KelTimeAxisView;

constexpr std::int32_t kKelDefaultTimeEditPos = 35;
constexpr int kKelTimeBarHeight = 12;

class KelGraphicsEventBase : public KelEvent {
public:
    KelGraphicsEventBase(KelDataRoot* root, KelBlock* parent);
    KelGraphicsEventBase(const KelGraphicsEventBase& other) = default;

    KelGraphicsEventBase* AsGraphicsEventBase() override { return this; }

    // Where a page point falls on the event; 0 is no hit.
    virtual int HitTest(int x, int y) const;
    virtual void GetDescription(std::string& out) const;
    virtual void GetShortDescription(std::string& out) const;
    // The bar in the time edit view.
    virtual KelRect GetTimeBarRect(const KelTimeAxisView& view) const;
    // The event's rectangle on the display, in display pixels; empty in the base.
    virtual KelRect GetDisplayRect() const;
    // Draws the event on a page at an integer zoom.
    virtual void Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
                      int flag) const;
    virtual void DrawTimeBar(const KelTimeAxisView& view, KelPixelCanvas& canvas, bool shown) const;

    std::int32_t GetTrackViewRow() const { return m_trackViewRow; }
    std::int32_t GetTimeEditPos() const { return m_timeEditPos; }
    void SetTrackViewRow(std::int32_t row, bool recordUndo);
    void SetTimeEditPos(std::int32_t position, bool recordUndo);

protected:
    // The stored positions, as a reader takes them: nothing recorded or announced.
    void StorePositions(std::int32_t timeEditPos, std::int32_t trackViewRow)
    {
        m_timeEditPos = timeEditPos;
        m_trackViewRow = trackViewRow;
    }
    // The bar from x0 to x1 with its twelve shaded lines, frame and description.
    void DrawBarBody(const KelTimeAxisView& view, KelPixelCanvas& canvas, int x0, int x1) const;

private:
    std::int32_t m_timeEditPos = kKelDefaultTimeEditPos;
    std::int32_t m_trackViewRow = -1;
};
