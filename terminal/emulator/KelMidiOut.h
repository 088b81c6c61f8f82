#pragma once
// A MIDI output device over the system's sequencer (RtMidi, ALSA). Having no device, or no sequencer at
// all, is a normal state: the list is empty and Open answers false, without a message.

#include "terminal/emulator/KelMtcOutput.h"

#include <memory>
#include <string>
#include <vector>

class RtMidiOut;

class KelMidiOut : public KelMtcPort {
public:
    KelMidiOut();
    ~KelMidiOut() override;

    // The names of the output devices, in the sequencer's order.
    static std::vector<std::string> DeviceNames();

    bool Open(const std::string& name) override;
    void Close() override;
    bool IsOpen() const override { return m_out != nullptr; }
    void SendShort(std::uint8_t status, std::uint8_t data) override;

    // How many bytes a short message of that status takes (status byte included).
    static int ShortMessageLength(std::uint8_t status);

private:
    std::unique_ptr<RtMidiOut> m_out;
};
