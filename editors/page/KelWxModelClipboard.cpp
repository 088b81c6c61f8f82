/*
 * Serves the model's clipboard calls from wxTheClipboard and the registered formats. Event and
 * block data go through m_formats, and a read that yields no bytes counts as failed. The format
 * query, text and emptying open the clipboard here and close it before they return; if it does not
 * open, they answer 0 or false.
 */
#include "editors/page/KelWxModelClipboard.h"

#include "editors/page/KelClipboardFormats.h"

#include <wx/clipbrd.h>

std::uint32_t KelWxModelClipboard::GetAvailableFormats() const
{
    if (!wxTheClipboard->Open()) {
        return 0;
    }
    std::uint32_t flags = 0;
    // The registered formats can be asked about only once they exist; plain text is a standard
    // format and is tested either way.
    if (m_formats.IsRegistered()) {
        flags |= wxTheClipboard->IsSupported(m_formats.Native()) ? kNative : 0u;
        flags |= wxTheClipboard->IsSupported(m_formats.Block()) ? kBlock : 0u;
        flags |= wxTheClipboard->IsSupported(m_formats.Event()) ? kEvent : 0u;
    }
    flags |= wxTheClipboard->IsSupported(wxDF_TEXT) ? kText : 0u;
    wxTheClipboard->Close();
    return flags;
}

bool KelWxModelClipboard::ReadEventData(std::vector<std::uint8_t>& out) const
{
    // The caller's buffer is replaced even when the answer is false, so its old content is gone.
    out = m_formats.ReadEventData();
    return !out.empty();
}

bool KelWxModelClipboard::WriteEventData(std::span<const std::uint8_t> data)
{
    return m_formats.WriteFormat(m_formats.Event(), data.data(), data.size());
}

bool KelWxModelClipboard::ReadBlockData(std::vector<std::uint8_t>& out) const
{
    out = m_formats.ReadBlockData();
    return !out.empty();
}

bool KelWxModelClipboard::WriteBlockData(std::span<const std::uint8_t> data)
{
    return m_formats.WriteFormat(m_formats.Block(), data.data(), data.size());
}

bool KelWxModelClipboard::ReadText(std::string& out) const
{
    // Cleared before the clipboard is opened, so a failed read leaves an empty string and no stale
    // text.
    out.clear();
    if (!wxTheClipboard->Open()) {
        return false;
    }
    bool read = false;
    if (wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject text;
        if (wxTheClipboard->GetData(text)) {
            // The converted buffer belongs to the string, which must outlive it.
            const wxString content = text.GetText();
            const wxScopedCharBuffer utf8 = content.utf8_str();
            out.assign(utf8.data(), utf8.length());
            // An empty text still counts as read, unlike empty event or block data.
            read = true;
        }
    }
    wxTheClipboard->Close();
    return read;
}

bool KelWxModelClipboard::Empty()
{
    if (!wxTheClipboard->Open()) {
        return false;
    }
    wxTheClipboard->Clear();
    wxTheClipboard->Close();
    return true;
}
