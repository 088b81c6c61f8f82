#pragma once
// A filled rectangle of a width, height and colour on the display, with the display object's effects.
// Besides the rectangles authors place, the content builder makes rectangles that stand in for bitmap-text
// events: one of the text's colour that covers the text and, in the wipe form, moves step by step to
// reveal it. Stored as "RCTE" behind the display object's "CDOE".

#include "graphics/KelDisplayObject.h"
#include "graphics/KelKindColorHolder.h"

#include <memory>
#include <string>
#include <vector>

class KelDisplayConfig;

constexpr std::uint32_t kKelRectangleEventType = 0x40010;

// What a rectangle standing in for a bitmap-text event reads of that event.
class KelBitmapTextSource {
public:
    virtual ~KelBitmapTextSource() = default;
    virtual const KelDisplayObject& GetDisplayObject() const = 0;
    virtual int GetBitmapNumber() const = 0;
    virtual std::int32_t GetXValue() const = 0;
    // One reveal offset per wipe-sequence step; null when the event has none.
    virtual const std::vector<std::int32_t>* GetRevealOffsets() const = 0;
    virtual KelPoint GetPositionPair() const = 0;
};

class KelRectangleEvent : public KelDisplayObject, public KelKindColorHolder {
public:
    static constexpr int kNewWidth = 40;
    static constexpr int kNewHeight = 30;
    // The longest side a drag makes, in display pixels.
    static constexpr int kLongestSide = 319;

    KelRectangleEvent(KelDataRoot* root, KelBlock* block);
    KelRectangleEvent(const KelRectangleEvent& other);
    ~KelRectangleEvent() override;

    // The stand-in for a bitmap-text event, in its wipe form or its plain form.
    static std::unique_ptr<KelRectangleEvent> FromBitmapText(const KelBitmapTextSource& source, bool wipeForm);

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    std::unique_ptr<KelEvent> Clone() const override;
    void CopyFrom(const KelEvent& other) override;
    bool ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block) override;
    // "a","b","time","life","width","height","0xRRGGBB".
    void GetCsvLine(std::string& out, int lineNumber, int blockNumber) const override;
    bool Edit(KelWindowRef parent, KelBlock* block, int firstPage) override;
    int HitTest(int x, int y) const override;
    KelMoveEntry* FindMoveEntryAt(int x, int y) const override;
    KelRect GetDisplayRect() const override;
    void Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
              int solid) const override;
    Cursor SetDragCursor(int hitCode) const override;
    // `extra1` is the zoom. Answers the handle that lies under (x, y) after the rectangle was ordered.
    int ApplyDrag(int hitCode, KelRect& rect, int x, int y, int extra1, int extra2) const override;

    std::string GetName() const { return "Rectangle"; }
    KelColor GetColor() const { return m_color; }
    void SetColor(const KelColor& color);
    // The fill colour is the colour a colour paste carries between rectangles.
    KelColor GetKindColor() const override { return m_color; }
    void SetKindColor(const KelColor& color) override { SetColor(color); }
    KelSize GetSize() const { return {m_width, m_height}; }
    void SetSize(const KelSize& size);
    const KelDisplayConfig* GetDisplayConfig() const { return m_displayConfig; }

private:
    // The display object part of another event, nothing else.
    explicit KelRectangleEvent(const KelDisplayObject& part);
    template <class Store> void Change(Store store);

    std::int32_t m_width = kNewWidth;
    std::int32_t m_height = kNewHeight;
    KelColor m_color{0xFFFFFF};
    const KelDisplayConfig* m_displayConfig = nullptr;
};
