#pragma once
// The Korean edition's text edit of a text block: a rich edit whose paragraphs carry the lines'
// alignment. The control keeps each paragraph's alignment itself, following the lines as they are
// typed, joined and split, and shows it as the paragraph's justification.

#include "app/controls/CRichEditCtrlEx.h"
#include "pages/rules/KelTextPageRules.h"

#include <vector>

class KelAlignedRichEdit : public CRichEditCtrlEx {
public:
    KelAlignedRichEdit(wxWindow* parent, wxWindowID id);

    // The stored text (bytes of the system code page): its leading tabs become the paragraphs'
    // alignment.
    void SetStoredText(const std::string& text);
    // Back to the stored form.
    std::string GetStoredText() const;
    int GetCaretLine() const;
    int GetParagraphAlignment(int line) const;
    // The caret's paragraph.
    void SetCaretParagraphAlignment(int alignment);
    const std::vector<int>& GetAlignments() const { return m_alignments; }

private:
    void OnText(wxCommandEvent& event);
    void ShowAlignment(int line);
    int CountLines() const;

    std::vector<int> m_alignments{0};
    bool m_setting = false;
};

// Text between the system code page's bytes and the window.
wxString KelSystemBytesToWx(const std::string& bytes);
std::string KelWxToSystemBytes(const wxString& text);
