#pragma once
// A text event laid out in lines inside a block of a given width, with a line spacing and a background
// colour. A line that starts with one tab is centred, with two tabs right-aligned, and the alignment
// carries over to its wrapped continuation lines until a line ends with a line feed. The lines are derived
// state: laid out again whenever the text, the font size or the width changes, never stored.
// Stored as "TEBE" behind the text event's records.

#include "graphics/KelKindColorHolder.h"
#include "graphics/KelTextEvent.h"

#include <vector>

constexpr std::uint32_t kKelTextBlockEventType = 0x40020;

enum KelLineAlignment : std::int32_t { kKelAlignLeft = 0, kKelAlignCentre = 1, kKelAlignRight = 2 };

struct KelTextBlockLine {
    std::int32_t alignment = kKelAlignLeft;
    // The line's bytes, led by the pictogram escape sequence in effect where the line begins.
    std::string text;
    bool operator==(const KelTextBlockLine&) const = default;
};
using KelTextBlockLineList = std::vector<KelTextBlockLine>;

class KelTextBlockEvent : public KelTextEvent, public KelKindColorHolder {
public:
    KelTextBlockEvent(KelDataRoot* root, KelBlock* block);
    KelTextBlockEvent(const KelTextBlockEvent& other);
    ~KelTextBlockEvent() override;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    std::unique_ptr<KelEvent> Clone() const override;
    void CopyFrom(const KelEvent& other) override;
    bool ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block) override;
    // ...,"text","width","spacing","0xRRGGBB"; KelUserException for a text holding "EMOJI:".
    void GetCsvLine(std::string& out, int lineNumber, int blockNumber) const override;
    bool Edit(KelWindowRef parent, KelBlock* block, int firstPage) override;
    void GetDescription(std::string& out) const override;
    void GetShortDescription(std::string& out) const override;
    KelRect GetDisplayRect() const override;
    void Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
              int solid) const override;
    Cursor SetDragCursor(int hitCode) const override;
    // `extra1` is the scale.
    int ApplyDrag(int hitCode, KelRect& rect, int x, int y, int extra1, int extra2) const override;
    // A corner drag sets the width and, from the height, the spacing (given back through `spacing`).
    int ApplyDragWithSpacing(int hitCode, KelRect& rect, int x, int y, int scale, int* spacing) const;
    bool SetText(const std::string& text) override;
    void SetFontSize(int size) override;

    std::int32_t GetBlockWidth() const { return m_blockWidth; }
    std::int32_t GetSpacing() const { return m_spacing; }
    KelColor GetBackgroundColor() const { return m_background; }
    const KelTextBlockLineList& GetLines() const { return m_lines; }
    // Both answer the old value; the width is recorded even when unchanged, then the text laid out.
    std::int32_t SetBlockWidth(std::int32_t width);
    std::int32_t SetSpacing(std::int32_t spacing);
    void SetBackgroundColor(const KelColor& color);
    // The background colour is the colour a colour paste carries between text blocks.
    KelColor GetKindColor() const override { return m_background; }
    void SetKindColor(const KelColor& color) override { SetBackgroundColor(color); }

    // The width in pixels: the stored one when positive, the drawing width for 0, the drawing width less
    // the amount when negative (at least 1).
    int GetEffectiveWidth() const;
    // How many bytes of `text` make its next line at `width`; `prefix` is the pictogram escape sequence in
    // effect, in and out. A line always takes its first character whole.
    int FitLineLength(const std::string& text, int width, std::string& prefix) const;
    bool BreakLines(KelTextBlockLineList& lines, int width) const;
    void Relayout();

private:
    // Advance of one character in the event's direction.
    int Advance(bool segment, bool doubleByte, unsigned code, const KelSize& cell) const;
    bool PaintsBackground() const;

    std::int32_t m_blockWidth = 0;
    std::int32_t m_spacing = 0;
    KelColor m_background{0xFFFFFF};
    KelTextBlockLineList m_lines;
};
