#pragma once
// A short-lived worker over one score track, built on the stack: which channels carry normal notes, wave
// notes or XV events, and the setup sub-chunk "Mtsu" (exclusive messages F0, a variable-length length,
// that many bytes ending in F7) with its stream-voices and gain messages.
//
// Wave mode: a channel plays registered audio items after a program change that follows bank select
// 125; channel 9 starts in it.

#include <cstdint>
#include <functional>
#include <span>

class KelByteBuffer;
class KelScoreTrack;

class KelScoreTrackProcessor {
public:
    explicit KelScoreTrackProcessor(KelScoreTrack& track) : m_track(track) {}
    virtual ~KelScoreTrackProcessor() = default;

    // Bytes read (1-4) and the value; -1 for no buffer or four bytes that all go on. A read past the
    // buffer's end throws its end-of-data code.
    static int ReadVarLen(KelByteBuffer* buffer, std::uint32_t& value);

    bool HasWaveNotes(int channel) const;
    // With ignoreBanks false a program change after a bank other than 125 counts as well.
    bool HasNormalNotes(int channel, bool ignoreBanks) const;
    bool HasXvEvents(int channel) const;
    // The highest channel of [first, last] with no normal note, XV event or wave note; -1 for none and for
    // format type 0.
    int FindFreeChannel(int first, int last) const;

    bool HasStreamSetupMessage() const;
    bool SetStreamSetupValue(std::uint8_t value);
    // The peak gain from every gain message (g x -0.5, toward zero); false without one.
    bool ReadSetupGain();
    // The gain message in line with the peak gain; false while the document has no score track
    // numbered 7.
    bool UpdateSetupChunk();

    enum class SetupMessage { StreamVoices, Gain, ReverbParameters, ChorusParameters };
    // Every recognised message of "Mtsu" with the body offset of its value byte; the walk stays inside
    // the bytes the body holds.
    void WalkSetupMessages(const std::function<void(SetupMessage, std::size_t valueAt)>& visit) const;

private:
    bool ScanNotes(int channel, bool wave, bool ignoreBanks) const;

    KelScoreTrack& m_track;
};
