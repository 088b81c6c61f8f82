/*
 * Moves raw bytes to and from the system clipboard under custom formats. Register must succeed
 * before ReadFormat and WriteFormat do anything; the free functions they call do not check this.
 * Each successful open is paired with a close.
 */
#include "editors/page/KelClipboardFormats.h"

#include <wx/clipbrd.h>

bool KelClipboardFormats::Register()
{
    m_native = wxDataFormat(kNativeFormat);
    m_event = wxDataFormat(kEventFormat);
    m_block = wxDataFormat(kBlockFormat);
    // One invalid format is enough to turn off reading and writing for all of them.
    m_registered = m_native.GetType() != wxDF_INVALID && m_event.GetType() != wxDF_INVALID &&
                   m_block.GetType() != wxDF_INVALID;
    return m_registered;
}

std::vector<std::uint8_t> KelClipboardFormats::ReadFormat(const wxDataFormat& format) const
{
    // An empty result can mean unregistered formats, a clipboard that would not open, or no data
    // in this format.
    return m_registered ? KelReadClipboardBytes(format) : std::vector<std::uint8_t>();
}

std::vector<std::uint8_t> KelReadClipboardBytes(const wxDataFormat& format)
{
    std::vector<std::uint8_t> bytes;
    if (!wxTheClipboard->Open()) {
        return bytes;
    }
    if (wxTheClipboard->IsSupported(format)) {
        wxCustomDataObject data(format);
        if (wxTheClipboard->GetData(data)) {
            const auto* p = static_cast<const std::uint8_t*>(data.GetData());
            // The bytes are copied because the pointer belongs to `data`, which ends with this
            // block.
            bytes.assign(p, p + data.GetSize());
        }
    }
    wxTheClipboard->Close();
    return bytes;
}

bool KelClipboardFormats::WriteFormat(const wxDataFormat& format, const std::uint8_t* data, std::size_t size) const
{
    return m_registered && KelWriteClipboardBytes(format, data, size);
}

bool KelWriteClipboardBytes(const wxDataFormat& format, const std::uint8_t* data, std::size_t size)
{
    if (!wxTheClipboard->Open()) {
        return false;
    }
    // The earlier clipboard contents are gone from here on, even if the new data is then refused.
    wxTheClipboard->Clear();
    auto* object = new wxCustomDataObject(format);
    object->SetData(size, data);
    // The clipboard owns the object once it takes it.
    const bool taken = wxTheClipboard->SetData(object);
    if (!taken) {
        delete object;
    }
    wxTheClipboard->Close();
    return taken;
}

bool KelEventClipCarriesPictures(const std::vector<std::uint8_t>& data)
{
    constexpr std::size_t kHeaderSize = 12;
    if (data.size() < kHeaderSize) {
        return false;
    }
    // The flags are little-endian at offset 4: bytes 02 00 00 00 give 2 and true, 04 00 00 00 give
    // 4 and false.
    const std::uint32_t flags = static_cast<std::uint32_t>(data[4]) | static_cast<std::uint32_t>(data[5]) << 8 |
                                static_cast<std::uint32_t>(data[6]) << 16 | static_cast<std::uint32_t>(data[7]) << 24;
    return (flags & 0x3) != 0;
}
