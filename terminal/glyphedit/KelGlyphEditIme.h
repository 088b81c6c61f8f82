#pragma once
// The input method of a glyph edit control: the control takes the pre-edit display over from GTK's
// context (the one wx gives every own-drawn window), so it knows while a composition is open and shows
// it at the caret itself; the committed text reaches the control as wx character events. The GTK calls
// live in this one file.

#include <wx/gdicmn.h>
#include <wx/string.h>

class KelGlyphEdit;

class KelGlyphEditIme {
public:
    explicit KelGlyphEditIme(KelGlyphEdit& edit);
    KelGlyphEditIme(const KelGlyphEditIme&) = delete;
    KelGlyphEditIme& operator=(const KelGlyphEditIme&) = delete;
    ~KelGlyphEditIme();

    bool IsComposing() const { return m_composing; }
    const wxString& GetPreedit() const { return m_preedit; }
    int GetCursor() const { return m_cursor; }
    // Where the candidate window goes: the composition's place in client coordinates.
    void SetCursorLocation(const wxRect& rect);
    bool HasContext() const { return m_context != nullptr; }
    // Hands the key GTK is delivering to the input method; true when it took it.
    bool FilterCurrentKey();
    // Takes the pre-edit over once the window has its context.
    void Attach();

private:
    static void OnPreeditStart(void* context, void* self);
    static void OnPreeditChanged(void* context, void* self);
    static void OnPreeditEnd(void* context, void* self);
    static int OnKeyRelease(void* widget, void* event, void* self);
    void ReadPreedit();

    KelGlyphEdit& m_edit;
    void* m_context = nullptr;
    unsigned long m_handlers[3] = {};
    void* m_widget = nullptr;
    unsigned long m_releaseHandler = 0;
    wxString m_preedit;
    int m_cursor = 0;
    bool m_composing = false;
};
