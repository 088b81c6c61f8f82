#pragma once
// The native clipboard formats of the program, registered by name at start, and the event clipboard
// data as other parts read it back.

#include <wx/dataobj.h>

#include <cstdint>
#include <vector>

class KelClipboardFormats {
public:
    static constexpr const char* kNativeFormat = "VOSK native clipboard format";
    static constexpr const char* kEventFormat = "VOSK EVNET native clipboard format 1.3";
    static constexpr const char* kBlockFormat = "VOSK BLOCK native clipboard format 1.3";

    // Registers the three formats; false when one of them cannot be registered.
    bool Register();
    bool IsRegistered() const { return m_registered; }

    const wxDataFormat& Native() const { return m_native; }
    const wxDataFormat& Event() const { return m_event; }
    const wxDataFormat& Block() const { return m_block; }

    // The bytes of the event (block) format on the clipboard; empty when it holds none.
    std::vector<std::uint8_t> ReadEventData() const { return ReadFormat(m_event); }
    std::vector<std::uint8_t> ReadBlockData() const { return ReadFormat(m_block); }
    // Replaces the whole clipboard with the bytes under the format; false when it refuses them.
    bool WriteFormat(const wxDataFormat& format, const std::uint8_t* data, std::size_t size) const;

private:
    std::vector<std::uint8_t> ReadFormat(const wxDataFormat& format) const;

    bool m_registered = false;
    wxDataFormat m_native;
    wxDataFormat m_event;
    wxDataFormat m_block;
};

// The bytes under a format on the clipboard; empty when it holds none.
std::vector<std::uint8_t> KelReadClipboardBytes(const wxDataFormat& format);
// Empties the clipboard, then puts the bytes on it under the format; false when it refuses them.
bool KelWriteClipboardBytes(const wxDataFormat& format, const std::uint8_t* data, std::size_t size);

// The event clipboard data starts with a 12-byte header: kinds mask, flags, count (32-bit each). Flags
// bit 0 or bit 1 mark copied events that carry images or bitmaps of their document.
bool KelEventClipCarriesPictures(const std::vector<std::uint8_t>& data);
