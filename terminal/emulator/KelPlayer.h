#pragma once
// Plays the document through the outside emulator library. What is here is what the start needs: the
// library made ready (loaded, initialised, set up) and asked for its device type; building, loading and
// playing content come with the player's own work.

#include <array>
#include <cstdint>

class KelEmulatorLibrary;

class KelPlayer {
public:
    static constexpr int kDefaultSamplingMenu = 40417; // "32.00 kHz"
    static constexpr int kDefaultRefreshMenu = 40413;  // "100 msec"
    static constexpr int kDefaultRepeatMenu = 40421;   // "One Shot"

    // The library the player binds: the process-wide one by default.
    explicit KelPlayer(KelEmulatorLibrary* library = nullptr);
    virtual ~KelPlayer();
    KelPlayer(const KelPlayer&) = delete;
    KelPlayer& operator=(const KelPlayer&) = delete;

    // Loads the library of the play mode and initialises it; the failures show their messages.
    bool Initialize();
    void Terminate();
    // The device type (23 or 35 for a board); initialises the library first, without the display, when
    // it is not initialised yet.
    std::int32_t QueryDeviceType();

    // 0 stopped, 1 playing, 2 paused, 3 another running copy plays.
    int GetPlayState() const { return 0; }
    bool IsBusy() const { return m_busy; }
    bool IsInitialized() const { return m_initialized; }
    void SetShowErrors(bool on) { m_showErrors = on; }
    // Clamped to 0..127 and kept for the melody; a loaded melody takes it with the player's own work.
    void SetVolume(int volume) { m_volume = volume < 0 ? 0 : volume > 127 ? 127 : volume; }
    int GetVolume() const { return m_volume; }

    // The initialisation record as it is filled without a screen.
    using InitRecord = std::array<std::uint8_t, 72>;
    InitRecord BuildInitRecord() const;

private:
    KelEmulatorLibrary& m_library;
    bool m_contentBuilt = false;
    bool m_initialized = false;
    std::int32_t m_position = 0;
    InitRecord m_record{};
    std::int32_t m_melody = -1;
    int m_volume = 100;
    bool m_busy = false;
    bool m_showErrors = true;
    bool m_display = true;
    std::int32_t m_deviceType = -1;
    int m_samplingMenu = kDefaultSamplingMenu;
    bool m_started = false;
    bool m_paused = false;
};
