#pragma once
// The normal notes: FluidSynth with 32 MIDI channels, pulled with its write call (its audio driver is
// never started). The soundfont is the General MIDI one of the system unless VOSK_EMU_SOUNDFONT names
// another .sf2; a soundfont that cannot be read leaves the notes silent and is reported once per process.

#include <string>

struct _fluid_hashtable_t;
struct _fluid_synth_t;

namespace emusound {

inline constexpr const char* kDefaultSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// The soundfont to load: the setting when given, else the default.
std::string SoundFontPath();

// Whether the soundfont file opens for reading.
bool SoundFontReadable();

// True once a soundfont failed to load in this process; the first failure also writes one line to the
// standard error stream.
bool SoundFontMissing();

class Synth {
public:
    explicit Synth(int rate);
    ~Synth();
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    bool HasSoundFont() const { return m_fontId >= 0; }
    void NoteOn(int channel, int key, int velocity);
    void NoteOff(int channel, int key);
    void Control(int channel, int number, int value);
    void Program(int channel, int program);
    void PitchBend(int channel, int value);
    // Silences every voice at once and puts programs, controllers and bends back to their defaults.
    void Reset();
    // Writes `frames` frames into the two buffers (silence without a soundfont).
    void Render(float* left, float* right, int frames);

private:
    _fluid_hashtable_t* m_settings = nullptr;
    _fluid_synth_t* m_synth = nullptr;
    int m_fontId = -1;
};

} // namespace emusound
