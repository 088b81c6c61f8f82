#include "platform/emusound/EmuSynth.h"

#include <fluidsynth.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace emusound {

namespace {

// FluidSynth's libraries leave a little memory behind each time they are unloaded, and the stand-in
// libraries that link it are loaded and freed many times in a run: it stays once it came.
const bool g_synthKept = [] {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&new_fluid_synth), &info) == 0 || !info.dli_fname) {
        return false;
    }
    return dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
}();

std::atomic<bool> g_fontMissing{false};
std::once_flag g_fontReported;
std::once_flag g_quietLog;

} // namespace

std::string SoundFontPath()
{
    const char* setting = std::getenv("VOSK_EMU_SOUNDFONT");
    return setting && *setting ? setting : kDefaultSoundFont;
}

bool SoundFontReadable()
{
    std::FILE* f = std::fopen(SoundFontPath().c_str(), "rb");
    if (!f) {
        return false;
    }
    std::fclose(f);
    return true;
}

bool SoundFontMissing()
{
    return g_fontMissing.load();
}

Synth::Synth(int rate)
{
    // FluidSynth's own messages would reach the user's terminal for every missing preset. No function of
    // ours is handed over: the library may outlive this one's module.
    std::call_once(g_quietLog, [] {
        for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG}) {
            fluid_set_log_function(level, nullptr, nullptr);
        }
    });
    m_settings = new_fluid_settings();
    if (!m_settings) {
        return;
    }
    fluid_settings_setnum(m_settings, "synth.sample-rate", rate);
    fluid_settings_setint(m_settings, "synth.midi-channels", 32);
    fluid_settings_setint(m_settings, "synth.reverb.active", 0);
    fluid_settings_setint(m_settings, "synth.chorus.active", 0);
    // Only the engine's render lock calls the synth, so its own lock is not needed.
    fluid_settings_setint(m_settings, "synth.threadsafe-api", 0);
    fluid_settings_setnum(m_settings, "synth.gain", 0.5);
    m_synth = new_fluid_synth(m_settings);
    if (!m_synth) {
        return;
    }
    const std::string path = SoundFontPath();
    m_fontId = fluid_synth_sfload(m_synth, path.c_str(), 1);
    if (m_fontId < 0) {
        m_fontId = -1;
        g_fontMissing = true;
        std::call_once(g_fontReported, [&] {
            std::fprintf(stderr, "sound: the soundfont %s cannot be read; notes play silent\n", path.c_str());
        });
    }
}

Synth::~Synth()
{
    if (m_synth) {
        delete_fluid_synth(m_synth);
    }
    if (m_settings) {
        delete_fluid_settings(m_settings);
    }
}

void Synth::NoteOn(int channel, int key, int velocity)
{
    if (m_synth) {
        if (velocity <= 0) {
            fluid_synth_noteoff(m_synth, channel, key);
        } else {
            fluid_synth_noteon(m_synth, channel, key, velocity);
        }
    }
}

void Synth::NoteOff(int channel, int key)
{
    if (m_synth) {
        fluid_synth_noteoff(m_synth, channel, key);
    }
}

void Synth::Control(int channel, int number, int value)
{
    if (m_synth) {
        fluid_synth_cc(m_synth, channel, number, value);
    }
}

void Synth::Program(int channel, int program)
{
    if (m_synth) {
        fluid_synth_program_change(m_synth, channel, program);
    }
}

void Synth::PitchBend(int channel, int value)
{
    if (m_synth) {
        fluid_synth_pitch_bend(m_synth, channel, value);
    }
}

void Synth::Reset()
{
    if (m_synth) {
        fluid_synth_system_reset(m_synth);
    }
}

void Synth::Render(float* left, float* right, int frames)
{
    if (frames <= 0) {
        return;
    }
    if (m_synth && m_fontId >= 0) {
        fluid_synth_write_float(m_synth, frames, left, 0, 1, right, 0, 1);
        return;
    }
    std::fill(left, left + frames, 0.0f);
    std::fill(right, right + frames, 0.0f);
}

} // namespace emusound
