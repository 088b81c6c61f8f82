#pragma once
// A piece of text on the phone display (single- and double-byte characters, pictograms, tabs and line
// feeds) in the terminal's glyphs: the text, its font size, direction and style, the font it is drawn
// with (the font manager's, never the event's) and the terminal configuration it is laid out for (not
// owned). Stored as the "TXTE" record behind the display object's; exchanged as one event CSV line.
//
// A stored terminal name that this installation does not know is kept and written back on the next
// save; meanwhile the event uses the track's terminal (the document's without a track), and the name is
// noted for the one warning shown after the load.

#include "core/font/KelGlyphRenderer.h"
#include "graphics/KelDisplayObject.h"

#include <functional>
#include <string>

class KelDisplayConfig;
class KelLoadReport;

constexpr std::uint32_t kKelTextEventType = 0x40002;
constexpr int kKelDefaultFontSize = 12;
constexpr int kKelTextHorizontal = 0;
constexpr int kKelTextVertical = 1;

class KelTextEvent : public KelDisplayObject, public KelTextEventSource {
public:
    KelTextEvent(KelDataRoot* root, KelBlock* block);
    KelTextEvent(const KelTextEvent& other);
    ~KelTextEvent() override;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    std::unique_ptr<KelEvent> Clone() const override;
    void CopyFrom(const KelEvent& other) override;
    bool ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block) override;
    // "line","block","time","life","text","size"; KelUserException for a text holding "EMOJI:".
    void GetCsvLine(std::string& out, int lineNumber, int blockNumber) const override;
    bool Edit(KelWindowRef parent, KelBlock* block, int firstPage) override;
    int HitTest(int x, int y) const override;
    KelMoveEntry* FindMoveEntryAt(int x, int y) const override;
    void GetDescription(std::string& out) const override;
    void GetShortDescription(std::string& out) const override;
    KelRect GetDisplayRect() const override;
    void Draw(KelPixelCanvas& canvas, int scale, const KelSize& displaySize, const KelRect& area,
              int solid) const override;
    // Also true without a track; otherwise direction, style or font size against the set.
    bool DiffersFromParameter(std::uint8_t number) const override;

    // What the glyph renderer reads.
    KelFont* GetFont() const override { return m_font; }
    int GetFontSize() const override { return m_fontSize; }
    int GetParamValueA() const override { return m_direction; }
    std::uintptr_t GetTextSettingA() const override { return reinterpret_cast<std::uintptr_t>(m_displayConfig); }
    using KelDisplayObject::GetDisplayRecord;
    KelTextDisplayRecord GetDisplayRecord() const override;
    const std::string& GetTextString() const override { return m_text; }

    const KelDisplayConfig* GetDisplayConfig() const { return m_displayConfig; }
    int GetParamValueB() const { return m_fontStyle; }
    std::uint32_t GetExtraValue() const { return m_extraValue; }
    // The stored terminal name this installation did not know; empty otherwise.
    const std::string& GetUnknownTerminalName() const { return m_unknownTerminal; }

    // False only when memory ran out.
    virtual bool SetText(const std::string& text);
    virtual void SetFontSize(int size);
    int SetParamValueA(int direction);
    int SetParamValueB(int style);
    // Stores the pointer, nothing announced: the document's font refresh calls it.
    void SetFont(KelFont* font) { m_font = font; }
    // The font manager's text-event font for the event's size, made when there is none.
    void SelectFont();

protected:
    // Font, terminal configuration and parent block: what laying out needs.
    bool CanLayOut() const { return m_font && m_displayConfig && GetParent(); }
    // The text fields of another text event.
    void CopyTextSettings(const KelTextEvent& source);
    // The text event's CSV text field: pictograms in "EMOJI:0x" notation, quotes doubled, bare LF.
    std::string CsvText() const;
    // The font and terminal a CSV line's event takes from its document and track.
    void AdoptDocumentSettings();
    // Before-change record, hint 0x20002 when `hintBefore`, the store, `hintAfter`, and the document
    // marked modified.
    void ChangeText(bool hintBefore, std::uint32_t hintAfter, const std::function<void()>& store);

private:
    const KelDisplayConfig* TrackDisplayConfig() const;
    KelFont* TrackDocumentFont() const;
    bool WritesFontName() const;
    bool WritesTerminalName() const;
    std::string TerminalNameToWrite() const;
    void ReadTerminal(const std::string& name, KelLoadReport& report);

    std::string m_text;
    KelFont* m_font = nullptr;
    int m_fontSize = kKelDefaultFontSize;
    const KelDisplayConfig* m_displayConfig = nullptr;
    int m_direction = kKelTextHorizontal;
    std::uint32_t m_extraValue = 0;
    int m_fontStyle = 0;
    std::string m_unknownTerminal;
};
