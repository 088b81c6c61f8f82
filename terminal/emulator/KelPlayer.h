#pragma once
// Plays the open document in the emulator: builds it into QUOR content in memory, loads that into the
// outside emulator library as a melody, and opens, positions, starts, pauses and stops it. It owns the
// emulator screen the library draws on, and answers the play-state and position queries of the main
// frame's monitor thread. Only one running copy of the program plays at a time: the player holds the
// named lock "Marrowdale - Lantern Mutex" while it prepares and while it plays.
//
// The GUI thread makes the library calls; the monitor thread only asks GetPlayState and GetPosition.
// The flags both threads read are atomic, and a question of the monitor thread never meets the
// library being loaded or freed (the query lock).

#include "platform/KelNamedLock.h"
#include "platform/emustub/TqpiApi.h"
#include "terminal/config/KelDisplayConfig.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class KelDataRoot;
class KelDibSurface;
class KelDibSurfaceOwner;
class KelEmulatorLibrary;
class KelPlayerEventSink;

class KelPlayer {
public:
    static constexpr int kDefaultSamplingMenu = 40417; // "32.00 kHz"
    static constexpr int kDefaultRefreshMenu = 40413;  // "100 msec"
    static constexpr int kDefaultRepeatMenu = 40421;   // "One Shot"
    static constexpr int kRepeatMenu = 40424;          // "Repeat"
    static constexpr const char* kPlayMutexName = "Marrowdale - Lantern Mutex";
    // More registered images, bitmaps and bitmap text events than this do not play.
    static constexpr int kMaxImageObjects = 256;
    static constexpr std::int32_t kWaitReadyMs = 15000;

    // The library the player binds (the process-wide one by default) and the folder of the single-play
    // lock (the runtime folder by default).
    explicit KelPlayer(KelEmulatorLibrary* library = nullptr, std::string lockDir = {});
    virtual ~KelPlayer();
    KelPlayer(const KelPlayer&) = delete;
    KelPlayer& operator=(const KelPlayer&) = delete;

    bool Initialize();
    void Terminate();
    std::int32_t QueryDeviceType();
    bool CheckContentData(const void* data, std::int32_t size);

    // The screen for a view (the owner identifies the view). True when it already belonged to it.
    bool AttachDisplay(KelDibSurfaceOwner* view, const KelDisplayConfig& config, int width, int height,
                       const KelDisplayConfig::Rect& rect, int zoom);
    void DetachDisplay(KelDibSurfaceOwner* view);
    KelDibSurface* GetScreen() const { return m_screen.get(); }

    void SetDataRoot(KelDataRoot* root) { m_root = root; }
    KelDataRoot* GetDataRoot() const { return m_root; }
    bool PrepareContent(bool rebuild);
    void FreeContent();
    void DiscardContent();
    void InvalidateContent() { m_contentBuilt = false; }

    bool OpenMelody();
    bool StartAt(std::int32_t position, int volume);
    int Play();
    bool StopMelody();
    void StopPlaying();
    void Pause();
    void Stop();
    void CloseMelody();
    bool SeekTo(std::int32_t position, bool prepare);
    bool Reload();

    std::int32_t GetStatus() const;
    // 0 stopped, 1 playing, 2 paused, 3 another running copy plays.
    int GetPlayState() const;
    std::int32_t QueryPosition() const;
    std::int32_t GetPosition() const;

    void SetVolume(int volume);
    int GetVolume() const { return m_volume; }
    void SetShowErrors(bool on) { m_showErrors = on; }
    bool GetShowErrors() const { return m_showErrors; }
    void SetIntervalMenuId(int id) { m_intervalMenu = id; }
    void SetRateMenuId(int id) { m_rateMenu = id; }
    void SetRepeatMenuId(int id) { m_repeatMenu = id; }
    int GetIntervalMenuId() const { return m_intervalMenu; }
    int GetRateMenuId() const { return m_rateMenu; }
    int GetRepeatMenuId() const { return m_repeatMenu; }
    static std::int32_t GetIntervalCode(int menuId);
    void RedrawScreen();

    void MoveScreen(KelDibSurfaceOwner* view, int x, int y);
    void SetScreenZoom(KelDibSurfaceOwner* view, int zoom);
    int GetScreenZoom(KelDibSurfaceOwner* view) const;

    void CreatePlayMutex();
    void ClosePlayMutex();
    bool HoldsPlayMutex() const { return m_mutexHeld; }

    // Where the play events go (the main frame's monitor thread); null drops them.
    void SetEventSink(KelPlayerEventSink* sink) { m_eventSink = sink; }
    // Told once per run, with the message id, when the library's sound goes to no device (it plays on
    // time, silent): a note for the status bar, never a box.
    void SetSoundNoteHandler(std::function<void(std::uint32_t)> handler) { m_soundNote = std::move(handler); }
    // A WAV file the library renders its sound to on the play clock, told after every Initialize (the
    // library forgets it when it is freed); empty for none. What the program's own tests listen to.
    void SetSoundCapturePath(std::string path) { m_soundCapturePath = std::move(path); }
    static void PlayerEventCallback(void* context, std::int32_t event, std::int32_t data);

    bool IsBusy() const { return m_messageBox; }
    bool IsShowingMessage() const { return m_messageBox; }
    bool IsInitialized() const { return m_initialized; }
    bool IsContentBuilt() const { return m_contentBuilt; }
    bool IsStarted() const { return m_started; }
    bool IsPaused() const { return m_paused; }
    std::int32_t GetMelody() const { return m_melody; }
    std::int32_t GetDeviceType() const { return m_deviceType; }
    std::int32_t GetKeptPosition() const { return m_position; }
    const std::vector<std::uint8_t>& GetContent() const { return m_content; }
    const TqpiOpenArg& GetOpenRecord() const { return m_openRecord; }

    // The initialisation record: from the screen's terminal copy and font table, or the fixed values
    // without a screen.
    using InitRecord = std::array<std::uint8_t, 72>;
    InitRecord BuildInitRecord() const;
    const InitRecord& GetRecordInUse() const { return m_record; }
    bool NeedsReinitialize();

private:
    void NoteSoundOutput();
    // Another running copy plays: the lock is not ours and it exists.
    bool AnotherCopyPlays() const;
    void UnloadContent();
    void ResetAfterFailure();
    void ShowLibraryError(std::uint32_t id);
    // A library call on the melody, with the call flag set for its length.
    template <typename Fn> std::int32_t MelodyCall(Fn fn) const;
    bool IsPlayingStatus(std::int32_t status) const { return status >= 2 && status <= 6 && status != 5; }

    KelEmulatorLibrary& m_library;
    std::atomic<bool> m_contentBuilt{false};
    std::atomic<bool> m_initialized{false};
    mutable std::atomic<std::int32_t> m_position{0};
    KelDataRoot* m_root = nullptr;
    std::unique_ptr<KelDibSurface> m_screen;
    std::atomic<bool> m_screenAttached{false};
    KelNamedLock m_mutex;
    std::atomic<bool> m_mutexHeld{false};
    std::vector<std::uint8_t> m_content;
    InitRecord m_record{};
    TqpiOpenArg m_openRecord{};
    std::atomic<std::int32_t> m_melody{-1};
    int m_volume = 100;
    mutable std::atomic<bool> m_callFlag{false};
    bool m_showErrors = true;
    bool m_display = true;
    std::int32_t m_deviceType = -1;
    std::function<void(std::uint32_t)> m_soundNote;
    bool m_soundNoted = false;
    std::string m_soundCapturePath;
    int m_intervalMenu = kDefaultRefreshMenu;
    int m_rateMenu = kDefaultSamplingMenu;
    int m_repeatMenu = kDefaultRepeatMenu;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_messageBox{false};
    std::atomic<KelPlayerEventSink*> m_eventSink{nullptr};
    // Held while the library is loaded or freed, and by the monitor thread's questions.
    mutable std::mutex m_queryLock;
};
