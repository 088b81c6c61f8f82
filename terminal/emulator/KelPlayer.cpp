/*
 * Plays the document through the emulator library. PrepareContent builds the playable bytes from
 * m_root and loads them as the handle m_melody, OpenMelody ties that handle to the screen and gets
 * it ready, and Play seeks and starts it; Reload runs the first two steps. A negative m_melody
 * means nothing is loaded, and m_started stands for the playing status without asking the library.
 * Melody calls go through MelodyCall, whose flag makes GetStatus answer with the last known status
 * meanwhile. Failed library calls mostly end in Terminate, after which the content must be
 * prepared again before Play can work.
 */
#include "terminal/emulator/KelPlayer.h"

#include "content/generate/QuorBuildEntry.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelEdition.h"
#include "core/KelPlayMode.h"
#include "core/accessor/KelDataAccessor.h"
#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelSoundParts.h"
#include "terminal/emulator/KelDibSurface.h"
#include "terminal/emulator/KelEmulatorLibrary.h"
#include "terminal/emulator/KelPlayerEventSink.h"
#include "terminal/emulator/KelSoundOutputNote.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::uint32_t kMsgEmulatorMissing = 33074;
// Our own: the stand-in's sound goes to the null sink.
constexpr std::uint32_t kMsgEmulatorFailed = 5010;
constexpr std::uint32_t kMsgContentFailed = 5011;
constexpr std::uint32_t kMsgTooManyImages = 20117;
constexpr std::uint32_t kMsgSameChannel = 20119;
constexpr std::size_t kBuildGrowth = 1024;

// For the library's event callback: the player it reaches, and the status kept for questions that
// come while a library call is in progress.
std::atomic<KelPlayer*> g_eventPlayer{nullptr};
std::atomic<std::int32_t> g_lastStatus{-1};
std::atomic<bool> g_statusRequest{false};

void Put16(KelPlayer::InitRecord& r, std::size_t at, std::int32_t v)
{
    // Low byte first: 258 is stored as 2, 1.
    r[at] = static_cast<std::uint8_t>(v);
    r[at + 1] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> 8);
}

void Put32(KelPlayer::InitRecord& r, std::size_t at, std::int32_t v)
{
    Put16(r, at, v & 0xFFFF);
    Put16(r, at + 2, static_cast<std::int32_t>(static_cast<std::uint32_t>(v) >> 16));
}

void PutSize(KelPlayer::InitRecord& r, std::size_t at, std::int32_t width, std::int32_t height)
{
    Put16(r, at, width);
    Put16(r, at + 2, height);
}

std::int32_t SamplingRate(int menu)
{
    switch (menu) {
    case 40418:
        return 44100;
    case 40419:
        return 48000;
    default:
        return 32000;
    }
}

bool UsesDisplayAreaForDefault(std::int32_t edition)
{
    return edition == kKelEditionGeneric || edition == kKelEditionKorean || edition == kKelEditionChinese;
}

// Shows one of the player's own boxes with the message-box flag set.
class KelMessageBoxFlag {
public:
    // The flag lasts as long as this object, so it falls when the scope around the box is left.
    explicit KelMessageBoxFlag(std::atomic<bool>& flag) : m_flag(flag) { m_flag = true; }
    ~KelMessageBoxFlag() { m_flag = false; }
    KelMessageBoxFlag(const KelMessageBoxFlag&) = delete;
    KelMessageBoxFlag& operator=(const KelMessageBoxFlag&) = delete;

private:
    std::atomic<bool>& m_flag;
};

} // namespace

KelPlayer::KelPlayer(KelEmulatorLibrary* library, std::string lockDir)
    : m_library(library ? *library : KelEmulatorLibrary::Global()), m_mutex(std::move(lockDir))
{
}

KelPlayer::~KelPlayer()
{
    StopPlaying();
    Stop();
    // The library was given a pointer into m_content, so the handle goes before the bytes.
    UnloadContent();
    m_content.clear();
    m_screenAttached = false;
    m_screen.reset();
    Terminate();
    KelPlayer* self = this;
    // Clears the callback's target only if it is still this player; another one initialized later
    // keeps its events.
    g_eventPlayer.compare_exchange_strong(self, nullptr);
    ClosePlayMutex();
}

template <typename Fn> std::int32_t KelPlayer::MelodyCall(Fn fn) const
{
    // Calls must not be nested: the inner one would clear the flag while the outer is still in the
    // library.
    m_callFlag = true;
    const std::int32_t result = fn();
    m_callFlag = false;
    return result;
}

void KelPlayer::ShowLibraryError(std::uint32_t id)
{
    if (m_showErrors) {
        KelMessageBoxId(id);
    }
}

// Fills a zeroed record at fixed byte offsets. Bytes 24 to 59 depend on the screen: the Q-VGA flag
// at 24, four sizes from 28 and four font sizes from 44, each size being two 16-bit values.
// NeedsReinitialize compares just this range, so a layout change here must be carried over there.
KelPlayer::InitRecord KelPlayer::BuildInitRecord() const
{
    InitRecord r{};
    Put32(r, 0, 2);
    Put32(r, 4, SamplingRate(m_rateMenu));
    r[8] = KelGetCurrentPlayMode() == kKelPlayModeBoard ? 2 : 129;
    Put32(r, 16, 15);
    if (!m_screen) {
        // Without a screen: a Q-VGA terminal of 120 x 120 with 12 x 13 fonts.
        Put32(r, 24, 1);
        // Eight values, the width and height of the four sizes.
        for (std::size_t at = 28; at <= 42; at += 2) {
            Put16(r, at, 120);
        }
        for (std::size_t at = 44; at <= 56; at += 4) {
            PutSize(r, at, 12, 13);
        }
        return r;
    }
    const KelDisplayConfig& c = m_screen->GetDisplayConfig();
    const KelDisplayFontTable& fonts = m_screen->GetFontTable();
    const KelDisplayConfig::Size area = c.GetDisplayAreaSize();
    Put32(r, 24, c.IsQvgaContents() ? 1 : 0);
    if (UsesDisplayAreaForDefault(KelGetCurrentEdition())) {
        PutSize(r, 28, area.width, area.height);
        PutSize(r, 32, area.width, area.height);
    } else {
        PutSize(r, 28, c.GetDefaultAreaSize().width, c.GetDefaultAreaSize().height);
        PutSize(r, 32, c.GetDefaultAreaSize2().width, c.GetDefaultAreaSize2().height);
    }
    PutSize(r, 36, area.width, area.height);
    PutSize(r, 40, c.GetDisplaySize().width, c.GetDisplaySize().height);
    // Default, small, medium, large: entries 0, 3, 2 and 1 of the table.
    const int order[4] = {0, 3, 2, 1};
    for (int i = 0; i < 4; ++i) {
        const KelDisplayFontEntry& e = fonts.entries[order[i]];
        // The second font, i = 1, comes from entry 3 and lands at byte 48.
        PutSize(r, 44 + 4 * static_cast<std::size_t>(i), e.width, e.height);
    }
    return r;
}

// Tells whether the library must be restarted to suit the screen. After a start without display
// the first call answers true and also sets m_display, so the answer must be acted on at once: the
// next call goes on to compare records. A changed sampling rate or play mode alone does not count,
// as those lie before byte 24.
bool KelPlayer::NeedsReinitialize()
{
    if (!m_display) {
        m_display = true;
        return true;
    }
    const InitRecord fresh = BuildInitRecord();
    return !std::equal(fresh.begin() + 24, fresh.begin() + 60, m_record.begin() + 24);
}

bool KelPlayer::Initialize()
{
    // One callback target serves the process, and the player initialized last receives the events.
    g_eventPlayer = this;
    bool loaded = false;
    {
        // The lock keeps GetStatus and QueryPosition out of the library while it is being loaded.
        std::lock_guard guard(m_queryLock);
        loaded = m_library.LoadEmulator();
    }
    if (!loaded) {
        KelMessageBoxId(kMsgEmulatorMissing, KelMsgIcon::Error);
        return false;
    }
    m_record = BuildInitRecord();
    // Set before the calls below, so that Terminate also shuts the library down when one of them
    // fails.
    m_initialized = true;
    const std::int32_t initialized =
        m_display
            ? m_library.EmuInitialize(1, m_record.data(), &KelDibSurface::LcdSizeCallback,
                                      &KelDibSurface::LcdClearCallback, &KelDibSurface::LcdDrawCallback, 0)
            : m_library.EmuInitialize(0, m_record.data(), nullptr, nullptr, nullptr, 0);
    if (initialized < 0 || m_library.Initialize() < 0) {
        Terminate();
        ShowLibraryError(kMsgEmulatorFailed);
        return false;
    }
    if (KelGetCurrentPlayMode() == kKelPlayModeBoard) {
        m_deviceType = m_library.DeviceControlEx(kTqpiDeviceType, 0, nullptr);
        if (m_deviceType < 0) {
            Terminate();
            return false;
        }
    }
    m_library.DeviceControlEx(kTqpiDeviceSetup, 0, nullptr);
    for (std::int32_t index : {2, 1, 0}) {
        std::uint8_t levels[2] = {20, 20};
        m_library.DeviceControlEx(kTqpiDeviceLevels, index, levels);
    }
    for (std::int32_t index : {0, 1}) {
        std::int32_t two = 2;
        std::int32_t zero = 0;
        m_library.DeviceControlEx(kTqpiDeviceMode18, index, &two);
        m_library.DeviceControlEx(kTqpiDeviceMode1A, index, &zero);
    }
    NoteSoundOutput();
    if (!m_soundCapturePath.empty()) {
        m_library.DeviceControlEx(kTqpiDeviceRenderWav, 0, m_soundCapturePath.data());
    }
    // A newly started library holds no content, so the next PrepareContent has to build and load
    // again.
    m_contentBuilt = false;
    m_started = false;
    m_paused = false;
    return true;
}

void KelPlayer::NoteSoundOutput()
{
    // The note is given once per player. While the answer is 0 nothing is marked, and the next
    // Initialize asks again.
    if (m_soundNoted || !m_soundNote) {
        return;
    }
    // Without a device the null sink keeps the clock; without the sound font the score's notes are silent.
    const std::uint32_t note = KelSoundOutputNote(m_library.DeviceControlEx(kTqpiDeviceSoundOutput, 0, nullptr));
    if (note != 0) {
        m_soundNoted = true;
        m_soundNote(note);
    }
}

void KelPlayer::Terminate()
{
    // The handle must go while the library still runs.
    UnloadContent();
    if (m_initialized) {
        m_library.Terminate();
        m_library.EmuTerminate();
    }
    m_started = false;
    m_paused = false;
    m_initialized = false;
    // Keeps status and position questions away from a library being freed. It is taken only here
    // because UnloadContent above asks GetStatus, which tries the same lock.
    std::lock_guard guard(m_queryLock);
    m_library.Free();
}

std::int32_t KelPlayer::QueryDeviceType()
{
    if (m_initialized) {
        m_deviceType = m_library.DeviceControlEx(kTqpiDeviceType, 0, nullptr);
        return m_deviceType;
    }
    // The library starts without a display and stays up; the next NeedsReinitialize then asks for
    // a restart with one.
    m_display = false;
    Initialize();
    return m_deviceType;
}

// Tests bytes by loading them in check mode and unloading them again; a handle above 0 means they
// were accepted. The library is restarted without display for this, so content loaded earlier in
// this player is gone afterwards.
bool KelPlayer::CheckContentData(const void* data, std::int32_t size)
{
    Terminate();
    m_display = false;
    if (!Initialize()) {
        return false;
    }
    const std::int32_t handle = m_library.MelodyLoad(data, size, kTqpiLoadCheck, 0);
    if (handle <= 0) {
        return false;
    }
    m_library.MelodyUnload(handle);
    return true;
}

bool KelPlayer::AttachDisplay(KelDibSurfaceOwner* view, const KelDisplayConfig& config, int width, int height,
                              const KelDisplayConfig::Rect& rect, int zoom)
{
    // For the view already attached only the rectangle is taken over; configuration, size and zoom
    // are ignored.
    if (m_screen && m_screen->GetOwner() == view) {
        m_screen->SetRect(rect);
        return true;
    }
    // The old surface goes before the new one is made, so an invalid new surface leaves the player
    // with no screen.
    m_screenAttached = false;
    m_screen.reset();
    auto screen = std::make_unique<KelDibSurface>(view, config, width, height, rect, zoom);
    if (!screen->IsValid()) {
        return false;
    }
    m_screen = std::move(screen);
    m_screenAttached = true;
    // A running library is left alone here: the next NeedsReinitialize notices the new screen's
    // sizes.
    if (!m_initialized) {
        Initialize();
    }
    return true;
}

void KelPlayer::DetachDisplay(KelDibSurfaceOwner* view)
{
    // A view that does not own the screen cannot take it from another.
    if (!m_screen || m_screen->GetOwner() != view) {
        return;
    }
    // The open melody was given this surface's drawing context, so it is closed before the surface
    // goes.
    CloseMelody();
    m_screen->Clear();
    m_screenAttached = false;
    m_screen.reset();
    m_contentBuilt = false;
}

void KelPlayer::CreatePlayMutex()
{
    if (!m_mutex.IsHeld()) {
        m_mutex.Create(kPlayMutexName);
    }
    // Creation can fail, so the flag follows what the mutex reports.
    m_mutexHeld = m_mutex.IsHeld();
}

void KelPlayer::ClosePlayMutex()
{
    m_mutexHeld = false;
    m_mutex.Release();
}

bool KelPlayer::AnotherCopyPlays() const
{
    // This player's own hold does not count as another copy.
    return !m_mutexHeld && m_mutex.IsTakenByAnother(kPlayMutexName);
}

// Builds the document for playing and loads it, or answers true at once when built content is
// present and no rebuild is asked. The play mutex is held during the build and released again on
// each way out after that; Play and SeekTo take it for themselves.
bool KelPlayer::PrepareContent(bool rebuild)
{
    if (AnotherCopyPlays()) {
        return false;
    }
    if (NeedsReinitialize()) {
        // The content goes first, while its library is still up; Initialize then marks it as not
        // built.
        FreeContent();
        Terminate();
        if (!Initialize()) {
            return false;
        }
    }
    if (!m_initialized && !Initialize()) {
        return false;
    }
    if (!m_root) {
        return false;
    }
    KelDataAccessor accessor(*m_root);
    // Registered images and bitmap text events share one limit, and exactly kMaxImageObjects still
    // passes.
    if (accessor.CountRegisteredImages() + accessor.CountBitmapTextEvents() > kMaxImageObjects) {
        KelMessageBoxFlag flag(m_messageBox);
        KelMessageBoxText(KelFormatString(kMsgTooManyImages, kMaxImageObjects), KelMsgIcon::Error,
                          KelMsgButtons::Ok, kMsgTooManyImages);
        return false;
    }
    // This is a warning only, and the preparation goes on after the box.
    if (!KelAudioWaveTableOf(*m_root).GetSameChannelFlag()) {
        KelMessageBoxFlag flag(m_messageBox);
        KelMessageBoxId(kMsgSameChannel, KelMsgIcon::Warning);
    }
    CreatePlayMutex();
    if (rebuild) {
        m_contentBuilt = false;
    }
    if (m_contentBuilt) {
        ClosePlayMutex();
        return true;
    }
    QuorBuildOptions options;
    options.root = m_root;
    options.target = 5;
    options.displaySizeFlag = 1;
    options.trackFilter = 0;
    options.graphicsOff = 0;
    KelContentsInfo info;
    KelGetContentsInfo(*m_root, info);
    options.overrideClass = static_cast<std::uint8_t>(info.contentsClass);
    if (KelGetCurrentEdition() == kKelEditionPellinor) {
        options.overrideFlag = 1;
        options.overrideCodeType = 128;
    }
    std::vector<std::uint8_t> built;
    // Room is rounded up: with 1000 bytes held and 100 more coming, (1000 + 100 + 1023) / 1024
    // gives 2 steps, or 2048 bytes.
    const bool ok = BuildQuorForPlay(
        [&](const std::uint8_t* bytes, std::size_t length) {
            // The memory file grows in steps of 1024 bytes.
            built.reserve((built.size() + length + kBuildGrowth - 1) / kBuildGrowth * kBuildGrowth);
            built.insert(built.end(), bytes, bytes + length);
            return true;
        },
        options);
    if (!ok) {
        ClosePlayMutex();
        return false;
    }
    // The old content is dropped only after a successful build, since a failed one returns above.
    // It must go before m_content is replaced, because its handle was loaded from those bytes.
    FreeContent();
    m_content = std::move(built);
    if (m_melody < 0) {
        const std::int32_t handle = MelodyCall([&] {
            return m_library.MelodyLoad(m_content.data(), static_cast<std::int32_t>(m_content.size()),
                                        kTqpiLoadPlay, 0);
        });
        // A result of 0 counts as failure too, although m_melody treats only negative values as
        // empty.
        if (handle <= 0) {
            Terminate();
            ShowLibraryError(kMsgContentFailed);
            FreeContent();
            ClosePlayMutex();
            return false;
        }
        m_melody = handle;
    }
    m_contentBuilt = true;
    ClosePlayMutex();
    return true;
}

// Leads the melody step by step to status 1, where it can be unloaded: 2 to 4 are closed, 6 is
// waited for, and a negative status ends the loop. A playing melody reads 4, is closed, and is
// then asked again until it reads 1. On return m_melody is -1 in each case.
void KelPlayer::UnloadContent()
{
    // A library that keeps reporting passing states is asked for at most the wait-ready time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitReadyMs);
    while (m_melody >= 0 && std::chrono::steady_clock::now() < deadline) {
        const std::int32_t status = GetStatus();
        const std::int32_t handle = m_melody;
        if (status == 1) {
            MelodyCall([&] { return m_library.MelodyUnload(handle); });
            m_melody = -1;
        } else if (status >= 2 && status <= 4) {
            // GetStatus answers 4 as long as this is set, so without clearing it the loop would
            // not see the melody close.
            m_started = false;
            MelodyCall([&] { return m_library.MelodyClose(handle); });
        } else if (status == 6) {
            if (MelodyCall([&] { return m_library.MelodyWaitReady(handle, kWaitReadyMs); }) != 0) {
                break;
            }
        } else if (status < 0) {
            break;
        }
    }
    // The loop gave up or ran out of time, and the handle is unloaded whatever its status.
    if (m_melody >= 0) {
        const std::int32_t handle = m_melody;
        MelodyCall([&] { return m_library.MelodyUnload(handle); });
        m_melody = -1;
    }
}

void KelPlayer::FreeContent()
{
    UnloadContent();
    m_content.clear();
    // Clearing alone would keep the vector's memory.
    m_content.shrink_to_fit();
    m_contentBuilt = false;
}

void KelPlayer::DiscardContent()
{
    if (!m_contentBuilt) {
        return;
    }
    // Playback is stopped and closed before the bytes it plays from are released.
    StopPlaying();
    Stop();
    FreeContent();
}

std::int32_t KelPlayer::GetIntervalCode(int menuId)
{
    switch (menuId) {
    case 40411:
        return 3;
    case 40414:
        return 2;
    case 40415:
        return 1;
    default:
        return 0;
    }
}

// Makes a loaded melody ready for StartAt: open, stand by, wait. A failure ends the whole library,
// so the handle is gone too and the content has to be prepared anew.
bool KelPlayer::OpenMelody()
{
    const std::int32_t handle = m_melody;
    if (handle < 0) {
        return false;
    }
    // The library fills the record first, and the player's own values then go over it.
    MelodyCall([&] { return m_library.MelodyOpenArgInit(&m_openRecord); });
    m_openRecord.intervalCode = GetIntervalCode(m_intervalMenu);
    m_openRecord.eventCallback = &KelPlayer::PlayerEventCallback;
    if (m_screen) {
        m_openRecord.context = m_screen->DrawingContext();
    }
    m_openRecord.doubleBuffer = 1;
    const std::int32_t mode = m_repeatMenu == kRepeatMenu ? kTqpiStandbyRepeat : kTqpiStandbyOneShot;
    // The three calls report failure differently: open and wait by any value but 0, standby by a
    // negative one. The first failure skips the rest.
    if (MelodyCall([&] { return m_library.MelodyOpen(handle, &m_openRecord); }) != 0 ||
        MelodyCall([&] { return m_library.MelodyStandby(handle, mode, 0); }) < 0 ||
        MelodyCall([&] { return m_library.MelodyWaitReady(handle, kWaitReadyMs); }) != 0) {
        Terminate();
        ShowLibraryError(kMsgEmulatorFailed);
        return false;
    }
    return true;
}

bool KelPlayer::StartAt(std::int32_t position, int volume)
{
    const std::int32_t handle = m_melody;
    if (handle < 0) {
        return false;
    }
    MelodyCall([&] { return m_library.MelodySeek(handle, position); });
    // The seek must have finished before volume, repeat and start are sent.
    if (MelodyCall([&] { return m_library.MelodyWaitReady(handle, kWaitReadyMs); }) != 0) {
        Terminate();
        ShowLibraryError(kMsgContentFailed);
        return false;
    }
    SetVolume(volume);
    // The repeat menu passes -1 and any other choice 1, in line with the standby mode chosen in
    // OpenMelody.
    std::int32_t repeat = m_repeatMenu == kRepeatMenu ? -1 : 1;
    MelodyCall([&] { return m_library.MelodyControl(handle, kTqpiControlRepeat, &repeat); });
    if (MelodyCall([&] { return m_library.MelodyStart(handle); }) < 0) {
        Terminate();
        ShowLibraryError(kMsgContentFailed);
        return false;
    }
    // From here GetStatus answers 4 by itself, until a stop, a close or the end event clears the
    // flag.
    m_started = true;
    m_paused = false;
    return true;
}

// Brings the player back to the beginning: mutex released, melody closed but still loaded, screen
// cleared, position 0. Stop is the same work, so callers that want to keep the position must save
// it first.
void KelPlayer::ResetAfterFailure()
{
    ClosePlayMutex();
    CloseMelody();
    if (m_screen) {
        m_screen->Clear();
    }
    m_position = 0;
    m_paused = false;
}

// Starts from m_position, which is how a paused melody resumes; the melody must have been opened
// before. The answer is 1 when it plays and 0 otherwise. After a success the mutex stays held,
// also through Pause and StopPlaying, until Stop or a failure releases it.
int KelPlayer::Play()
{
    if (AnotherCopyPlays()) {
        return 0;
    }
    CreatePlayMutex();
    if (StartAt(m_position, m_volume)) {
        return 1;
    }
    ResetAfterFailure();
    return 0;
}

bool KelPlayer::StopMelody()
{
    const std::int32_t handle = m_melody;
    if (handle < 0) {
        return false;
    }
    // A melody that is not playing counts as stopped; false is left for no content or a failed
    // wait.
    if (GetStatus() != 4) {
        return true;
    }
    m_started = false;
    MelodyCall([&] { return m_library.MelodyStop(handle); });
    if (MelodyCall([&] { return m_library.MelodyWaitReady(handle, kWaitReadyMs); }) == 0) {
        return true;
    }
    Terminate();
    ShowLibraryError(kMsgEmulatorFailed);
    return false;
}

void KelPlayer::StopPlaying()
{
    if (StopMelody()) {
        m_paused = false;
        return;
    }
    ResetAfterFailure();
}

void KelPlayer::Pause()
{
    if (StopMelody()) {
        // Read after the stop, so the kept position is where playback came to rest.
        m_position = QueryPosition();
        m_paused = true;
        return;
    }
    ResetAfterFailure();
}

void KelPlayer::Stop()
{
    ResetAfterFailure();
}

void KelPlayer::CloseMelody()
{
    const std::int32_t handle = m_melody;
    if (handle < 0) {
        return;
    }
    const std::int32_t status = GetStatus();
    // The handle stays loaded after closing, so the melody can be opened again without a new
    // build.
    if (status == 3 || status == 4) {
        m_started = false;
        MelodyCall([&] { return m_library.MelodyClose(handle); });
    }
}

// Keeps the position and, when a screen is attached and prepare is set, also shows the picture at
// that point. For this the content is rebuilt, opened and put on standby at the position. After a
// success the play mutex stays held.
bool KelPlayer::SeekTo(std::int32_t position, bool prepare)
{
    if (!m_root) {
        return false;
    }
    m_position = position;
    if (!m_screen || !prepare) {
        return true;
    }
    if (NeedsReinitialize()) {
        StopPlaying();
        Stop();
        FreeContent();
        Terminate();
        if (!Initialize()) {
            return false;
        }
    }
    bool prepared = false;
    if (m_initialized) {
        ClosePlayMutex();
        CloseMelody();
        prepared = PrepareContent(true);
    } else {
        prepared = Initialize() && PrepareContent(false);
    }
    if (!prepared) {
        return false;
    }
    // Stop on the restart path above sets the position to 0, so it is put back.
    m_position = position;
    CreatePlayMutex();
    const std::int32_t handle = m_melody;
    if (handle < 0) {
        Stop();
        return false;
    }
    // A cleared record drops the interval code that OpenMelody may have left in it.
    m_openRecord = TqpiOpenArg{};
    MelodyCall([&] { return m_library.MelodyOpenArgInit(&m_openRecord); });
    m_openRecord.eventCallback = &KelPlayer::PlayerEventCallback;
    m_openRecord.context = m_screen->DrawingContext();
    m_openRecord.doubleBuffer = 1;
    if (MelodyCall([&] { return m_library.MelodyOpen(handle, &m_openRecord); }) != 0) {
        Stop();
        return false;
    }
    if (MelodyCall([&] { return m_library.MelodyStandby(handle, kTqpiStandbyShowAt, position); }) < 0) {
        Stop();
        Terminate();
        return false;
    }
    if (MelodyCall([&] { return m_library.MelodyWaitReady(handle, kWaitReadyMs); }) == 0) {
        return true;
    }
    Terminate();
    return false;
}

bool KelPlayer::Reload()
{
    if (!m_root || !m_screen) {
        return false;
    }
    // Stop below rewinds to 0; the saved value is put back once the content is prepared or has
    // failed to be.
    const std::int32_t kept = m_position;
    bool ready = true;
    if (NeedsReinitialize()) {
        StopPlaying();
        Stop();
        FreeContent();
        Terminate();
        ready = Initialize();
    } else if (!m_initialized) {
        ready = Initialize();
    }
    if (!ready) {
        m_position = kept;
        return false;
    }
    Stop();
    const bool prepared = PrepareContent(true);
    m_position = kept;
    if (!prepared) {
        return false;
    }
    if (!OpenMelody()) {
        // A failed opening ends at position 0, as Stop rewinds after the value was put back.
        Stop();
        return false;
    }
    return true;
}

// Answers -1 without content and 4 while m_started is set, and asks the library otherwise. During
// a melody call or another status question it returns the last known status, so an event callback
// does not enter the library a second time.
std::int32_t KelPlayer::GetStatus() const
{
    if (m_callFlag || g_statusRequest) {
        return g_lastStatus;
    }
    std::int32_t status = -1;
    const std::int32_t handle = m_melody;
    if (handle < 0) {
        status = -1;
    } else if (m_started) {
        status = 4;
    } else {
        g_statusRequest = true;
        {
            // Trying instead of waiting keeps the caller from blocking while the library is loaded
            // or freed.
            std::unique_lock guard(m_queryLock, std::try_to_lock);
            status = guard.owns_lock() ? m_library.MelodyControl(handle, kTqpiControlStatus, nullptr)
                                       : g_lastStatus.load();
        }
        g_statusRequest = false;
    }
    g_lastStatus = status;
    return status;
}

// The answer is 3 when another copy plays, 1 when playing, 2 when paused and 0 otherwise. Without
// an attached screen it is 0 whatever the melody does.
int KelPlayer::GetPlayState() const
{
    if (AnotherCopyPlays()) {
        return 3;
    }
    if (!m_screenAttached) {
        return 0;
    }
    switch (GetStatus()) {
    case 4:
        return 1;
    case 3:
        // Status 3 covers a paused melody as well as one merely standing by, and m_paused tells
        // them apart.
        return m_paused ? 2 : 0;
    default:
        return 0;
    }
}

std::int32_t KelPlayer::QueryPosition() const
{
    const std::int32_t handle = m_melody;
    // The status is asked before the lock is taken, because GetStatus tries the same lock.
    if (handle < 0 || !IsPlayingStatus(GetStatus())) {
        return 0;
    }
    std::unique_lock guard(m_queryLock, std::try_to_lock);
    if (!guard.owns_lock()) {
        // With the library busy the last known position is a better answer than 0.
        return m_position;
    }
    std::int32_t position = 0;
    const std::int32_t answer =
        MelodyCall([&] { return m_library.MelodyControl(handle, kTqpiControlPosition, &position); });
    return answer < 0 ? 0 : position;
}

std::int32_t KelPlayer::GetPosition() const
{
    if (GetPlayState() == 1) {
        // Refreshed only while playing, so a paused player keeps the position that Pause stored.
        m_position = QueryPosition();
    }
    return m_position;
}

void KelPlayer::SetVolume(int volume)
{
    // The volume is kept even when nothing plays, and Play hands it to StartAt later; 200 is
    // stored as 127.
    m_volume = std::clamp(volume, 0, 127);
    const std::int32_t handle = m_melody;
    if (handle < 0 || !IsPlayingStatus(GetStatus())) {
        return;
    }
    std::int32_t value = m_volume;
    MelodyCall([&] { return m_library.MelodyControl(handle, kTqpiControlVolume, &value); });
}

void KelPlayer::RedrawScreen()
{
    if (m_initialized) {
        const std::int32_t handle = m_melody;
        MelodyCall([&] { return m_library.MelodyControl(handle, kTqpiControlRedraw, nullptr); });
    }
}

void KelPlayer::MoveScreen(KelDibSurfaceOwner* view, int x, int y)
{
    // Calls from a view that does not own the screen are ignored.
    if (m_screen && m_screen->GetOwner() == view) {
        m_screen->MoveTo(x, y);
    }
}

void KelPlayer::SetScreenZoom(KelDibSurfaceOwner* view, int zoom)
{
    if (m_screen && m_screen->GetOwner() == view) {
        m_screen->SetZoom(zoom);
    }
}

int KelPlayer::GetScreenZoom(KelDibSurfaceOwner* view) const
{
    return m_screen && m_screen->GetOwner() == view ? m_screen->GetZoom() : 1;
}

void KelPlayer::PlayerEventCallback(void*, std::int32_t event, std::int32_t data)
{
    // The callback is static and leaves its context argument unused, so the player is found
    // through the global pointer.
    KelPlayer* player = g_eventPlayer;
    KelPlayerEventSink* sink = player ? player->m_eventSink.load() : nullptr;
    if (!sink) {
        return;
    }
    if (event == kTqpiEventEnd) {
        // Cleared before the sink is told, so that a sink asking for the state no longer finds the
        // player playing.
        player->m_started = false;
        player->m_paused = false;
    }
    sink->OnPlayerEvent(event, data);
}
