/*
 * Moves the step bytes to and from the clipboard under one named format. Register has to succeed
 * first, since the other calls test m_registered before they touch the clipboard.
 */
#include "editors/page/KelWxMoveSeqClipboard.h"

#include "editors/page/KelClipboardFormats.h"

#include <wx/clipbrd.h>

bool KelWxMoveSeqClipboard::Register()
{
    m_format = wxDataFormat(kFormatName);
    // Calling it again repeats the registration and overwrites the earlier result.
    m_registered = m_format.GetType() != wxDF_INVALID;
    return m_registered;
}

bool KelWxMoveSeqClipboard::HasMoveSeq() const
{
    if (!m_registered || !wxTheClipboard->Open()) {
        return false;
    }
    const bool has = wxTheClipboard->IsSupported(m_format);
    wxTheClipboard->Close();
    return has;
}

bool KelWxMoveSeqClipboard::ReadMoveSeq(std::vector<std::uint8_t>& out) const
{
    out = m_registered ? KelReadClipboardBytes(m_format) : std::vector<std::uint8_t>();
    // No bytes means no steps.
    return !out.empty();
}

bool KelWxMoveSeqClipboard::WriteMoveSeq(std::span<const std::uint8_t> data)
{
    return m_registered && KelWriteClipboardBytes(m_format, data.data(), data.size());
}
