#pragma once
// The program's document on the framework's document class. Its data root and the native file's
// reader and writer come with the document core; until then the document keeps the file's bytes.

#include <wx/docview.h>

#include <cstdint>
#include <vector>

class KelDocument : public wxDocument {
public:
    KelDocument() = default;

    // The older save variant for the TQ-2 series, selected around one Save As.
    void SetVer2Format(bool on) { m_ver2Format = on; }
    bool IsVer2Format() const { return m_ver2Format; }

    const std::vector<std::uint8_t>& GetFileBytes() const { return m_bytes; }

protected:
    bool DoOpenDocument(const wxString& file) override;
    bool DoSaveDocument(const wxString& file) override;
    bool DeleteContents() override;

private:
    std::vector<std::uint8_t> m_bytes;
    bool m_ver2Format = false;

    wxDECLARE_DYNAMIC_CLASS(KelDocument);
};
