#pragma once
// The own-drawn edit control whose text is an array of character cells drawn as the terminal's glyphs
// (KelFont): typing in the system code page, input-method composition shown at the caret, the clipboard
// (UTF-8 for other programs, pictograms and user-font characters as private-use code points), one level
// of undo and the glyph palette. Derived controls lay the cells out, place the caret and handle keys.
//
// Painting goes through a pixel canvas; Render gives the picture a paint would show, so tests read it.

#include "app/glyphpalette/KelGlyphPaletteDlg.h"
#include "core/font/KelFontManager.h"
#include "terminal/glyphedit/KelCharCell.h"

#include <wx/window.h>

#include <cstdint>
#include <memory>
#include <string>

class KelGlyphEditIme;

// The pictogram pages of the Pellinor edition, in palette order, with the value added to a glyph's code
// to give its two-byte text code.
struct KelPictogramPage {
    std::uint16_t set;
    std::uint16_t added;
};
extern const KelPictogramPage kKelPictogramPages[6];
constexpr std::uint16_t kKelUserCharSet = 0x2442;
constexpr std::uint16_t kKelUserCharRows[2] = {0x2E21, 0x2F21};

class KelGlyphEdit : public wxWindow {
public:
    KelGlyphEdit(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0);
    ~KelGlyphEdit() override;

    virtual void SetFontManager(KelFontManager* manager);
    virtual void SetText(const std::string& text);
    virtual std::string GetText() const;
    static std::string GetCellsText(const KelCellArray& cells, int first, int end);
    static void ParseText(std::string_view text, KelCellArray& cells);
    void InsertText(const std::string& text);
    void UpdateUndoCopy();
    void ResetUndoCopy();
    std::uint32_t GetSelectionBytes() const;
    int ShowGlyphPalette(int mode, bool closeOnDeactivate, int choice);
    void DestroyPopup();
    static std::uint16_t JisToShiftJis(std::uint16_t code);
    // The code of the n-th glyph of a row of the user-font glyph table, or -1 when the row ends first.
    int FindGlyphRange(std::uint16_t set, std::uint16_t rowStart, int index) const;
    int CountRowGlyphs(std::uint16_t set, std::uint16_t rowStart) const;
    void NotifyChange();

    void OnEditUndo();
    // Ctrl+A, C, V, X and Z as the derived controls run them; false for another key.
    bool RunEditShortcut(int keyCode);
    // Scroll requests as the bars give them (codes 0 to 7: line, page, thumb, ends).
    void ScrollRequest(int code, int position, bool vertical);
    void OnEditCut();
    void OnEditCopy();
    void OnEditPaste();
    void OnDeleteSelection();
    void OnEditSelectAll();
    void ScrollToCaret();

    // A character as WM_CHAR gives it: a byte of the system code page (a lead byte waits for its trail).
    void TypeByte(std::uint8_t byte);
    // Text typed or committed by the input method: converted to the system code page and typed; a
    // character the code page cannot hold is left out.
    void TypeText(const wxString& text);

    bool IsReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool readOnly)
    {
        m_readOnly = readOnly;
        Refresh(false);
    }
    bool IsModified() const { return m_modified; }
    const KelCellArray& GetCells() const { return m_cells; }
    int GetCaret() const { return m_caret; }
    int GetSelectionStart() const { return m_selStart; }
    int GetSelectionEnd() const { return m_selEnd; }
    void SetCaretIndex(int caret) { m_caret = caret; }
    int GetScrollX() const { return m_scrollX; }
    int GetScrollY() const { return m_scrollY; }
    int GetMarginX() const { return m_marginX; }
    int GetMarginY() const { return m_marginY; }
    KelFont* GetFont() const { return m_font; }
    KelGlyphPaletteDlg& GetPalette() { return m_palette; }
    // The glyph cell width and height of the font (12 x 12 for the control's font).
    int CellW() const;
    int CellH() const;

    // The composition of the input method while one is open.
    bool IsComposing() const;
    wxString GetComposition() const;
    // The point where the composition is shown: the caret cell's top-left, scrolled and with margins.
    wxPoint GetCompositionPoint() const;

    // The client area as a paint draws it.
    void Render(KelPixelCanvas& canvas) const;
    // A cell drawn at its place (scroll offsets and margins added).
    void DrawCell(KelPixelCanvas& canvas, const KelCharCell& cell) const;
    // The glyph bits a cell shows (font cell width x height), whether 32-bit pixels stand for it instead.
    bool CellPixels(const KelCharCell& cell, std::vector<std::uint32_t>& pixels, int& width) const;

    virtual void DrawCells(KelPixelCanvas& canvas, const KelRect& clip) const;
    virtual void RecalcLayout() {}
    virtual void UpdateCaret() {}
    // The palette's callbacks. A plain KelGlyphEdit answers nothing; the derived controls offer the
    // edition's pictograms and the user characters (SetOffersPalette).
    virtual void InsertPictogram(int index);
    virtual int GetPictogramGlyph(int index, std::uint8_t* out);
    virtual int GetPictogramInfo(int index, int* set, int* code, KelFont** font);
    virtual void InsertUserChar(int index);
    virtual int GetUserCharGlyph(int index, std::uint8_t* out);
    virtual bool IsPictogramEnabled(int index);
    // While the palette inserts into this control (from the first insert to the palette's -1).
    bool IsCurrentPaletteOwner() const { return m_paletteCurrent; }

    // What the derived controls share for the palette of the Pellinor rows and the user characters.
    int CountPageGlyphs() const;
    bool FindPageGlyph(int index, int& page, int& code) const;
    static bool IsDisabledPellinorPictogram(std::uint16_t set, int code);
    // The palette callbacks both derived controls answer alike: the pictograms by edition (counts for
    // -1 and -2, the six disabled Pellinor pictograms left out of -2) and the two user-character rows.
    void PaletteInsertPictogram(int index);
    int PalettePictogramGlyph(int index, std::uint8_t* out);
    int PalettePictogramInfo(int index, int* set, int* code, KelFont** font);
    bool PalettePictogramEnabled(int index);
    void PaletteInsertUserChar(int index);
    int PaletteUserCharGlyph(int index, std::uint8_t* out);

    // Text colours of the control.
    static constexpr std::uint32_t kInk = 0x000000;

protected:
    // Called by the input method (GTK) when the pre-edit changes, so that the control repaints.
    friend class KelGlyphEditIme;
    void OnCompositionChanged();
    // Where the caret stands on screen (client coordinates) and its height; derived controls set it.
    void SetCaretRect(const wxRect& rect, bool shown);
    bool IsCaretShown() const { return m_caretShown; }
    void DeleteCells(int first, int end);
    // The cell and the tab cells right after it.
    void DeleteCellAndTabs(int at);
    void PasteFiltered(bool keepLineFeeds);
    // Ctrl+V: the one-line paste; the event text editor keeps line feeds.
    virtual void PasteCommand() { OnEditPaste(); }
    void SetOffersPalette(bool offers) { m_offersPalette = offers; }
    void InsertCell(int at, const KelCharCell& cell);
    int LastIndex() const { return m_cells.empty() ? 0 : static_cast<int>(m_cells.size()) - 1; }
    void ClampSelection();
    void SetClipboardText(const std::string& text);
    bool GetClipboardText(std::string& text) const;
    // Whether a key down belongs to the input method (a composition is open): then the control must
    // let it pass untouched.
    bool KeyBelongsToComposition() const { return IsComposing(); }

    KelFont* m_font = nullptr;
    KelFontGlyphTable* m_table = nullptr;
    KelFontManager* m_fontManager = nullptr;
    int m_caret = 0;
    int m_undoCaret = 0;
    bool m_modified = false;
    int m_scrollX = 0;
    int m_scrollY = 0;
    int m_marginX = 2;
    int m_marginY = 2;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    int m_selStart = 0;
    int m_selEnd = 0;
    bool m_caretShown = false;
    bool m_insert = true;
    bool m_readOnly = false;
    KelCellArray m_undo;
    KelCellArray m_cells;
    KelGlyphPaletteDlg m_palette;
    wxRect m_caretRect;

private:
    void OnPaint(wxPaintEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);
    void OnFocus(wxFocusEvent& event);
    void OnCharHook(wxKeyEvent& event);
    void OnSize(wxSizeEvent& event);
    void TypeCode(std::uint16_t code);
    void PlaceTypedCell(const KelCharCell& cell);
    void FinishTyping();

    std::unique_ptr<KelGlyphEditIme> m_ime;
    bool m_offersPalette = false;
    bool m_paletteCurrent = false;
};
