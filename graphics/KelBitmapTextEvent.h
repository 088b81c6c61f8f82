#pragma once
// A line of text drawn in a desktop font the author picks (face, size, weight, italic, underline,
// strike-out, character set) rather than in the terminal's glyphs. The editors draw it with that font;
// the content builder renders it into a registered bitmap (KelBitmapData::RenderText), keeps what it
// used in the render record, and puts a bitmap event made from it in its place. It refers to the
// terminal configuration it was made for, and keeps three values of its parameter set. Stored as the
// "BTXE" record behind the display object's.

#include "core/font/KelDesktopFont.h"
#include "graphics/KelDisplayObject.h"

#include <cstdint>
#include <string>
#include <vector>

class KelModelRegistry;

class KelDisplayConfig;
struct KelEventGeometry;

constexpr std::uint32_t kKelTypeBitmapTextEvent = 0x40400;
constexpr std::int32_t kKelDefaultBitmapTextFontSize = 12;

class KelBitmapTextEvent : public KelDisplayObject {
public:
    // Font size and values A and B from the set of the event's parameter number when the block belongs
    // to a graphics track; the terminal is that track's.
    KelBitmapTextEvent(KelDataRoot* root, KelBlock* block);
    // Everything but the render record, which starts empty.
    KelBitmapTextEvent(const KelBitmapTextEvent& other);

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    std::unique_ptr<KelEvent> Clone() const override;
    void CopyFrom(const KelEvent& other) override;
    bool ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block) override;
    void GetCsvLine(std::string& out, int blockNumber, int eventNumber) const override;
    bool Edit(KelWindowRef parent, KelBlock* block, int firstPage) override;
    int HitTest(int x, int y) const override;
    void GetDescription(std::string& out) const override;
    void GetShortDescription(std::string& out) const override;
    KelRect GetDisplayRect() const override;
    void Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
              int solid) const override;
    // Also true when value A or B differs from the set's, and always without a graphics track.
    bool DiffersFromParameter(std::uint8_t number) const override;
    KelMoveEntry* FindMoveEntryAt(int x, int y) const override;

    // Each compares first, records, announces 0x20002 before and after and marks the document modified;
    // SetFontSize does not compare.
    virtual bool SetText(const std::string& text);
    virtual void SetFontSize(std::int32_t size);
    virtual bool SetFontName(const std::string& name);
    // Both answer the old value; B announces only after the change.
    std::int32_t SetParamValueA(std::int32_t value);
    std::int32_t SetParamValueB(std::int32_t value);
    bool SetWeight(std::int32_t weight);
    bool SetBold(bool on);
    bool SetItalic(bool on);
    bool SetStrikeOut(bool on);
    bool SetUnderline(bool on);
    bool SetCharSet(std::int32_t charSet);

    const std::string& GetTextString() const { return m_text; }
    const std::string& GetFontName() const { return m_fontName; }
    std::int32_t GetFontSize() const { return m_fontSize; }
    std::int32_t GetWeight() const { return m_weight; }
    bool IsBold() const { return m_bold; }
    bool IsItalic() const { return m_italic; }
    bool IsStrikeOut() const { return m_strikeOut; }
    bool IsUnderline() const { return m_underline; }
    std::int32_t GetCharSet() const { return m_charSet; }
    std::int32_t GetParamValueA() const { return m_valueA; }
    std::int32_t GetParamValueB() const { return m_valueB; }
    std::int32_t GetParamValueC() const { return m_valueC; }
    const KelDisplayConfig* GetTerminal() const { return m_terminal; }
    void SetTerminal(const KelDisplayConfig* terminal) { m_terminal = terminal; }
    std::int32_t GetDocumentVersion() const { return m_documentVersion; }

    // The font at a scale: character height font size x scale pixels, not antialiased; bold is not used.
    KelDesktopFontSpec GetLogFont(int scale) const;
    // The text's extent in that font; (0, 0) when no face can be opened.
    KelSize GetTextExtent(int scale) const;
    KelPoint GetDisplayPosition(const KelSize& displaySize, const KelRect& area) const
    {
        return ComputeOrigin(displaySize, area);
    }

    // The render record the content builder fills and clears.
    void SetRenderedBitmap(std::int32_t number) { m_renderedBitmap = number; }
    std::int32_t GetRenderedBitmap() const { return m_renderedBitmap; }
    void SetRenderOffset(std::int32_t offset) { m_renderOffset = offset; }
    std::int32_t GetRenderOffset() const { return m_renderOffset; }
    void SetCharWidths(const std::vector<std::uint32_t>* widths);
    const std::vector<std::uint32_t>& GetCharWidths() const { return m_charWidths; }
    void SetRenderPosition(std::int32_t x, std::int32_t y) { m_renderPosition = {x, y}; }
    KelPoint GetRenderPosition() const { return m_renderPosition; }
    void ClearRender();

    // The largest font size the drawing area takes: its width rounded down to an even number, 2 to 254.
    static std::int32_t FontSizeLimit(int drawingWidth);

private:
    template <class Store> void Change(bool hintBefore, Store store);
    template <class T> bool ChangeIfDifferent(T& field, const T& value);
    KelEventGeometry Geometry() const;
    std::int32_t CurrentFontSizeLimit() const;
    // The terminal name item 5 carries; empty for flag 0.
    std::string TerminalNameToWrite() const;

    std::string m_text;
    std::string m_fontName;
    std::int32_t m_fontSize = kKelDefaultBitmapTextFontSize;
    std::int32_t m_weight = 0;
    bool m_bold = false;
    bool m_italic = false;
    bool m_strikeOut = false;
    bool m_underline = false;
    std::int32_t m_charSet = 1;
    // Not owned: the application's terminal list outlives every document. Writing makes the track's
    // configuration the event's, as it always did.
    mutable const KelDisplayConfig* m_terminal = nullptr;
    // A terminal name read from a file that this installation does not know: written back while the
    // event has no track configuration to take instead.
    std::string m_unknownTerminalName;
    std::int32_t m_valueA = 0;
    std::int32_t m_valueC = 0;
    std::int32_t m_valueB = 0;
    std::int32_t m_renderedBitmap = -1;
    std::int32_t m_renderOffset = 0;
    std::vector<std::uint32_t> m_charWidths;
    KelPoint m_renderPosition;
    std::int32_t m_documentVersion = 0;
};

void KelRegisterBitmapTextEvent(KelModelRegistry& registry);
