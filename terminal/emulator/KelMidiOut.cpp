/*
 * Lists the MIDI outputs through RtMidi and sends short messages to the one opened by name.
 * Listing and opening each make their own sequencer client, and Open hands its client to m_out
 * only once the port is open, so a non-null m_out is the open state. Exceptions from RtMidi end
 * here as an empty list, false or a dropped message.
 */
#include "terminal/emulator/KelMidiOut.h"

#include <RtMidi.h>

namespace {

// The sequencer, or null when it cannot be opened (RtMidi throws then: that is "no device").
std::unique_ptr<RtMidiOut> OpenSequencer()
{
    try {
        auto out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, "VOSK");
        // Later failures come back as results, not as printed warnings or exceptions.
        out->setErrorCallback([](RtMidiError::Type, const std::string&, void*) {}, nullptr);
        return out;
    } catch (...) {
        return nullptr;
    }
}

} // namespace

KelMidiOut::KelMidiOut() = default;

KelMidiOut::~KelMidiOut()
{
    Close();
}

std::vector<std::string> KelMidiOut::DeviceNames()
{
    std::vector<std::string> names;
    std::unique_ptr<RtMidiOut> out = OpenSequencer();
    if (!out) {
        return names;
    }
    try {
        const unsigned count = out->getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            names.push_back(out->getPortName(i));
        }
    } catch (...) {
        // A failure halfway drops the names already read, so a partial list is not returned.
        names.clear();
    }
    return names;
}

bool KelMidiOut::Open(const std::string& name)
{
    // The old device closes first, so a failed Open leaves none open.
    Close();
    std::unique_ptr<RtMidiOut> out = OpenSequencer();
    if (!out || name.empty()) {
        return false;
    }
    try {
        const unsigned count = out->getPortCount();
        for (unsigned i = 0; i < count; ++i) {
            // Of several ports with the same name the first one is taken.
            if (out->getPortName(i) == name) {
                out->openPort(i, "VOSK time code");
                if (!out->isPortOpen()) {
                    return false;
                }
                m_out = std::move(out);
                return true;
            }
        }
    } catch (...) {
    }
    return false;
}

void KelMidiOut::Close()
{
    if (m_out) {
        try {
            m_out->closePort();
        } catch (...) {
        }
        m_out.reset();
    }
}

int KelMidiOut::ShortMessageLength(std::uint8_t status)
{
    // Channel messages carry the channel in the low four bits: 0xC5 masks to 0xC0 and takes 2
    // bytes. System messages need the whole status: 0xF2 takes 3, 0xF8 takes 1.
    switch (status & 0xF0) {
    case 0xC0:
    case 0xD0:
        return 2;
    case 0xF0:
        return status == 0xF1 || status == 0xF3 ? 2 : (status == 0xF2 ? 3 : 1);
    default:
        return 3;
    }
}

void KelMidiOut::SendShort(std::uint8_t status, std::uint8_t data)
{
    if (!m_out) {
        return;
    }
    // The word status | data << 8 with its second data byte 0, cut to the message's length.
    std::vector<unsigned char> message = {status, data, 0};
    message.resize(static_cast<std::size_t>(ShortMessageLength(status)));
    try {
        m_out->sendMessage(&message);
    } catch (...) {
    }
}
