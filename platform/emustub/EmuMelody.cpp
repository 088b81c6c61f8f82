/*
 * Takes one melody from bytes to playback: Load parses and settles the sizes, Open starts the
 * playback thread, Standby and Seek place it, Start and Stop run and pause it, and Close returns
 * it to loaded. Standby, Seek, Show, Pause and Refresh are posted through Command, which blocks
 * until OnEngineEvent counts an answer. The lock guards the status, the answer count and the
 * thread flags, and it is released before calls into the engine, the sound or the host. When there
 * is a sound, the engine's clock can follow it, and Sync hands the clock back to the timer.
 */
#include "platform/emustub/EmuMelody.h"

#include "libs/quormmsemu/engine/QuorEngine.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace emustub {

namespace {

// The melody's status does not admit the call; nothing has been changed.
constexpr std::int32_t kRefused = -8;
constexpr std::int32_t kBadArgument = -2;
constexpr std::int32_t kFailed = -1;
// Five bits each for three channels, all set: 31 << 10 | 31 << 5 | 31 is 0x7FFF.
constexpr std::uint16_t kWhite555 = 0x7FFF;
// An answer to a redraw is not worth a long wait of the window that asked.
constexpr int kRedrawWaitMs = 1000;

// Zero and negative sizes count as not given, so Positive(0, 240) is 240. The fallback itself is
// not checked and may be zero or less.
std::int16_t Positive(std::int16_t value, std::int16_t fallback)
{
    return value > 0 ? value : fallback;
}

} // namespace

// The engine is held by reference and must outlive the melody, whose destructor still calls it.
// The block and the callbacks are copied.
EmuMelody::EmuMelody(quormms::QuorEngine& engine, const EmuStartBlock& block,
                     const EmuDisplayCallbacks& display)
    : m_engine(engine), m_block(block), m_display(display)
{
}

EmuMelody::~EmuMelody()
{
    // Without an open playback this is refused and does nothing. Otherwise it ends the playback
    // thread, whose callbacks hold a pointer to this object.
    Close();
}

std::int32_t EmuMelody::Load(const void* data, std::int32_t size, bool checkCrc)
{
    if (!data || size <= 0) {
        return kBadArgument;
    }
    // Copied before parsing, so the caller may free its buffer and the content's offsets refer to
    // bytes the melody owns.
    m_bytes.assign(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + size);
    quormms::QuorParseSettings settings;
    settings.terminalType = m_block.terminalType;
    settings.soundMode = m_block.soundMode;
    const int parsed = quormms::QuorParseContent(*m_content, m_bytes.data(), size, 1, 7, checkCrc, settings);
    // Content that parses but sets no flags has nothing to play and fails as well. The content and
    // the bytes are emptied together, so neither refers to the other's old state.
    if (parsed < 0 || quormms::QuorContentGetFlags(*m_content) == 0) {
        *m_content = quormms::QuorContent{};
        m_bytes.clear();
        return kFailed;
    }
    // Without a factory, or when it returns null, m_sound stays null and the melody plays silent.
    if (EmuMelodySoundFactory factory = EmuGetMelodySoundFactory()) {
        m_sound = factory(m_bytes.data(), m_bytes.size(), m_block.samplingRate);
    }
    if (quormms::QuorContentGetFlags(*m_content) & quormms::kQuorHasGraphics) {
        // The content's own size, else the default area, never past the display.
        const std::int16_t displayW = Positive(m_block.displaySize[0], m_block.screenSize[0]);
        const std::int16_t displayH = Positive(m_block.displaySize[1], m_block.screenSize[1]);
        std::int32_t w = 0, h = 0;
        if (quormms::QuorContentGetDisplaySize(*m_content, &w, &h) != 0 || w <= 0 || h <= 0) {
            w = Positive(m_block.defaultArea[0], 120);
            h = Positive(m_block.defaultArea[1], 130);
        }
        // Cut to the display: content of 240x320 on a display of 240x260 gets an area of 240x260.
        // The display bound is a 16-bit value, so the narrowing loses nothing.
        m_areaWidth = static_cast<std::int16_t>(std::min<std::int32_t>(w, displayW));
        m_areaHeight = static_cast<std::int16_t>(std::min<std::int32_t>(h, displayH));
        // The picture starts as the whole area, which stands if there is no size callback or it
        // leaves the values alone.
        std::uint16_t pictureW = static_cast<std::uint16_t>(m_areaWidth);
        std::uint16_t pictureH = static_cast<std::uint16_t>(m_areaHeight);
        if (m_display.size) {
            m_display.size(nullptr, m_areaWidth, m_areaHeight, &pictureW, &pictureH);
        }
        // The host may make the picture smaller than the area, not larger.
        m_pictureWidth = static_cast<std::int16_t>(std::min<int>(pictureW, m_areaWidth));
        m_pictureHeight = static_cast<std::int16_t>(std::min<int>(pictureH, m_areaHeight));
    }
    SetStatus(kTqpiStatusLoaded);
    return 0;
}

std::int32_t EmuMelody::LoopLength() const
{
    // The longer part sets the length of a pass: a picture of 4000 ms with a sound of 6500 ms
    // gives 6500. A sound of unknown length (-1) adds nothing, and 0 means there is nothing to
    // play.
    std::int32_t length = 0;
    if (quormms::QuorContentGetFlags(*m_content) & quormms::kQuorHasGraphics) {
        length = quormms::QuorContentGetDurationMs(*m_content);
    }
    if (m_sound) {
        length = std::max(length, m_sound->Length());
    }
    return length;
}

std::int32_t EmuMelody::Status()
{
    // Busy hides m_status without replacing it, so an end of play that arrives during a command
    // can still move the status from playing to ready.
    std::lock_guard guard(m_lock);
    return m_busy ? kTqpiStatusBusy : m_status;
}

void EmuMelody::SetStatus(std::int32_t status)
{
    std::lock_guard guard(m_lock);
    m_status = status;
}

void EmuMelody::StorePosition(std::int32_t position)
{
    if (m_positionCell) {
        *m_positionCell = position;
    }
}

template <typename Post> std::int32_t EmuMelody::Command(Post post, int waitMs)
{
    std::unique_lock guard(m_lock);
    // Read before posting, because the answer may come before the wait begins. With 7 answers so
    // far, the wait ends once the count reaches 8, however early that happened.
    const std::uint64_t before = m_answers;
    m_busy = true;
    // Released while posting: OnEngineEvent needs this lock to count the answer.
    guard.unlock();
    const bool posted = post() == 0;
    guard.lock();
    // A refused post, a timeout and a thread that ended unanswered all fail. The second comparison
    // tells the thread's end from a real answer.
    const bool answered = posted && m_changed.wait_for(guard, std::chrono::milliseconds(waitMs), [&] {
        return m_answers > before || m_threadEnded;
    }) && m_answers > before;
    m_busy = false;
    return answered ? 0 : kFailed;
}

std::int32_t EmuMelody::Open(const TqpiOpenArg& arg)
{
    if (Status() != kTqpiStatusLoaded) {
        return kRefused;
    }
    const std::int32_t loop = LoopLength();
    const bool graphics = (quormms::QuorContentGetFlags(*m_content) & quormms::kQuorHasGraphics) != 0;
    if (loop <= 0) {
        return kFailed;
    }
    quormms::QuorDisplaySettings display;
    display.screenWidth = m_block.screenSize[0];
    display.screenHeight = m_block.screenSize[1];
    display.displayWidth = m_areaWidth;
    display.displayHeight = m_areaHeight;
    display.pictureWidth = m_pictureWidth;
    display.pictureHeight = m_pictureHeight;
    display.hostContext = arg.context;
    for (int i = 0; i < 8; ++i) {
        // Cells that are zero or negative leave the engine's own default in place.
        if (m_block.fontCells[i] > 0) {
            display.fontCells[i] = m_block.fontCells[i];
        }
    }
    display.sizeKnown = true;
    display.view = {0, 0, m_pictureWidth, m_pictureHeight};
    // Each side counts as at least 1 and is widened before multiplying, so a missing size still
    // gives a nonzero area.
    const std::uint32_t area = static_cast<std::uint32_t>(std::max<int>(1, m_block.displaySize[0])) *
                               static_cast<std::uint32_t>(std::max<int>(1, m_block.displaySize[1]));
    // Eight and a fifth bytes per pixel, rounded up to a multiple of 4: 132x176 is 23232 pixels,
    // 185856 + 4646 = 190502, rounded to 190504.
    display.workMemorySize = (8 * area + area / 5 + 3) / 4 * 4;
    m_engine.SetDisplay(display);
    m_engine.SetPresenter({this, &EmuMelody::PresentDraw, &EmuMelody::PresentClear});
    // Sized before the engine opens, since the playback thread writes into it by the picture's
    // width and height. It is white until the first draw.
    m_frame.assign(static_cast<std::size_t>(std::max<int>(0, m_pictureWidth)) *
                       static_cast<std::size_t>(std::max<int>(0, m_pictureHeight)),
                   kWhite555);

    quormms::QuorEngineOpenArgs open;
    // A melody without graphics opens with no content; the loop length below then comes from the
    // sound alone.
    open.content = graphics ? m_content.get() : nullptr;
    open.intervalCode = arg.intervalCode;
    open.doubleBuffer = arg.doubleBuffer != 0;
    open.events = {this, &EmuMelody::EngineEvent};
    open.loopLength = loop;
    open.soundLength = m_sound ? m_sound->Length() : -1;
    m_loopLength = loop;
    m_engine.SetSoundPosition(m_sound ? quormms::QuorSoundPositionTable{this, &EmuMelody::SoundPosition}
                                      : quormms::QuorSoundPositionTable{});
    {
        // Reset before the engine opens: its thread may report its start at once, and a later
        // reset would wipe that out.
        std::lock_guard guard(m_lock);
        m_threadStarted = false;
        m_threadEnded = false;
        m_eventCallback = arg.eventCallback;
        m_context = arg.context;
    }
    if (m_engine.Open(open) != 1) {
        m_engine.SetSoundPosition({});
        std::lock_guard guard(m_lock);
        m_eventCallback = nullptr;
        return kFailed;
    }
    std::unique_lock guard(m_lock);
    // The flag, not the notification, ends the wait, so a start reported before this line is not
    // missed.
    m_changed.wait_for(guard, std::chrono::milliseconds(kAnswerWaitMs), [&] { return m_threadStarted; });
    // The host's cell is kept until Close and must stay valid that long; Seek, Stop and Close
    // write to it.
    m_positionCell = arg.positionCell;
    m_status = kTqpiStatusOpened;
    m_repeat = 0;
    return 0;
}

std::int32_t EmuMelody::Standby(std::int32_t mode, std::int32_t position)
{
    const std::int32_t status = Status();
    if (status != kTqpiStatusOpened && status != kTqpiStatusReady) {
        return kRefused;
    }
    if (position < 0) {
        return kBadArgument;
    }
    const auto argument = static_cast<std::uint32_t>(mode);
    m_engine.SetLoopCount(-1);
    if (Command([&] { return m_engine.Standby(argument, position); }) != 0) {
        return kFailed;
    }
    // Stored only after the engine has answered, so that Start compares against what the engine
    // really has. The low byte is the number of passes.
    m_standbyArgument = argument;
    if (m_sound) {
        // Where the sound is silent at this position the result is -1, and the sound is put back
        // to its beginning.
        m_sound->Seek(std::max(0, SoundPositionOf(position)));
    }
    SetStatus(kTqpiStatusReady);
    return 0;
}

std::int32_t EmuMelody::Seek(std::int32_t ms)
{
    if (Status() != kTqpiStatusReady) {
        return kRefused;
    }
    if (ms < 0) {
        return kBadArgument;
    }
    // The engine reports the position it reached, and the sound and the host's cell take that one
    // instead of the requested one.
    std::int32_t current = 0;
    if (Command([&] { return m_engine.Seek(ms, &current); }) != 0) {
        return kFailed;
    }
    if (m_sound) {
        m_sound->Seek(std::max(0, SoundPositionOf(current)));
    }
    StorePosition(current);
    return 0;
}

std::int32_t EmuMelody::Start()
{
    if (Status() != kTqpiStatusReady) {
        return kRefused;
    }
    // The repeat value chosen since the standby decides the passes: stand by again where the play is.
    if (m_repeat != 0) {
        // A negative repeat becomes 0 passes, which stands for endless, and large values stop at
        // 255 to fit the byte. A repeat of 3 turns a standby argument of 0x101 into 0x103.
        const std::uint32_t passes = m_repeat < 0 ? 0u : static_cast<std::uint32_t>(std::min(m_repeat, 255));
        if ((m_standbyArgument & 0xFF) != passes) {
            const std::uint32_t argument = (m_standbyArgument & ~0xFFu) | passes;
            const std::int32_t at = m_engine.GetPosition();
            if (Command([&] { return m_engine.Standby(argument, at); }) != 0) {
                return kFailed;
            }
            m_standbyArgument = argument;
        }
    }
    // Playing before the show is posted, so that an end that comes at once finds the play running. The
    // sound starts first: the clock that follows it waits for nothing else.
    SetStatus(kTqpiStatusPlaying);
    // Read before the sound starts, so that a failed show can put both the sound and the clock
    // back here.
    const std::int32_t at = m_engine.GetPosition();
    const std::int32_t soundStart = SoundPositionOf(at);
    if (m_sound && soundStart >= 0) {
        m_sound->Start(soundStart);
        FollowSound(soundStart);
    }
    if (Command([&] { return m_engine.Show(); }) != 0) {
        SetStatus(kTqpiStatusReady);
        if (m_sound) {
            m_sound->Stop();
            m_sound->Seek(std::max(0, soundStart));
        }
        m_engine.Sync(0, at);
        return kFailed;
    }
    return 0;
}

std::int32_t EmuMelody::Stop()
{
    const std::int32_t status = Status();
    if (status == kTqpiStatusReady) {
        return 0;
    }
    if (status != kTqpiStatusPlaying) {
        return kRefused;
    }
    if (m_sound) {
        // Back on the timer where the sound stands, so that the pause reports the heard position.
        m_engine.Sync(1, m_sound->Position());
        m_sound->Stop();
    }
    std::int32_t position = 0;
    // The status returns to ready even if the pause goes unanswered; the failure shows only in the
    // result.
    const std::int32_t result = Command([&] { return m_engine.Pause(&position); });
    if (m_sound) {
        m_sound->Seek(std::max(0, SoundPositionOf(position)));
    }
    SetStatus(kTqpiStatusReady);
    StorePosition(position);
    return result;
}

std::int32_t EmuMelody::WaitReady(std::int32_t timeoutMs)
{
    std::unique_lock guard(m_lock);
    // A timeout of zero or less tests the state once without waiting. The answer is 0 when no
    // command is pending and the melody is loaded, else 1.
    const bool ready =
        m_changed.wait_for(guard, std::chrono::milliseconds(std::max(0, timeoutMs)), [&] { return !m_busy; });
    return ready && m_status >= kTqpiStatusLoaded ? 0 : 1;
}

std::int32_t EmuMelody::Close()
{
    const std::int32_t status = Status();
    // Busy lies above playing, so a close during another thread's command is refused too.
    if (status < kTqpiStatusOpened || status > kTqpiStatusPlaying) {
        return kRefused;
    }
    if (m_sound) {
        m_sound->Stop();
    }
    std::int32_t position = 0;
    m_engine.Stop(&position);
    {
        // The scope ends before the join: the playback thread takes this lock in OnEngineEvent and
        // could not finish while it was held here.
        std::unique_lock guard(m_lock);
        m_changed.wait_for(guard, std::chrono::milliseconds(kAnswerWaitMs), [&] { return m_threadEnded; });
    }
    // The playback thread is gone after this: no callback of this melody runs any more.
    m_engine.JoinPlayback();
    // Cleared only after the join, because until then the thread may still call through these
    // pointers to this object.
    m_engine.SetPresenter({});
    m_engine.SetSoundPosition({});
    StorePosition(position);
    m_positionCell = nullptr;
    std::lock_guard guard(m_lock);
    m_eventCallback = nullptr;
    m_context = nullptr;
    m_status = kTqpiStatusLoaded;
    return 0;
}

std::int32_t EmuMelody::Control(std::int32_t code, void* data)
{
    const std::int32_t status = Status();
    // Busy counts as opened, so the position can be read while another thread waits for a command.
    const bool opened = status >= kTqpiStatusOpened && status <= kTqpiStatusBusy;
    switch (code) {
    case kTqpiControlStatus:
        return status;
    case kTqpiControlPosition: {
        const std::int32_t position = opened ? m_engine.GetPosition() : 0;
        if (data) {
            std::memcpy(data, &position, sizeof position);
        }
        return position;
    }
    case kTqpiControlVolume: {
        if (!data) {
            return kBadArgument;
        }
        std::int32_t volume = 0;
        // Copied bytewise, as the host's pointer need not be aligned; it must give four readable
        // bytes.
        std::memcpy(&volume, data, sizeof volume);
        m_volume = std::clamp(volume, 0, 127);
        if (m_sound) {
            m_sound->SetVolume(m_volume);
        }
        return 0;
    }
    case kTqpiControlRepeat: {
        if (!data) {
            return kBadArgument;
        }
        std::int32_t repeat = 0;
        std::memcpy(&repeat, data, sizeof repeat);
        // Zero is kept out because in m_repeat it means that the standby's own pass count applies.
        if (repeat == 0) {
            return kBadArgument;
        }
        // Takes effect at the next Start; a play already running keeps its passes.
        m_repeat = repeat;
        return 0;
    }
    case kTqpiControlRedraw:
        if (!opened) {
            return kRefused;
        }
        return Command([&] { return m_engine.Refresh(); }, kRedrawWaitMs);
    default:
        return kBadArgument;
    }
}

void EmuMelody::EngineEvent(void* user, std::int32_t event, std::int32_t)
{
    static_cast<EmuMelody*>(user)->OnEngineEvent(event);
}

std::int32_t EmuMelody::SoundPosition(void* user)
{
    auto* self = static_cast<EmuMelody*>(user);
    return self->m_sound ? self->m_sound->Position() : -1;
}

std::int32_t EmuMelody::SoundPositionOf(std::int32_t position) const
{
    if (!m_sound || m_loopLength <= 0) {
        return -1;
    }
    // With passes of 10000 ms and a sound of 6000 ms, position 23000 is 3000 into its pass and
    // sounds there, while 17000 is 7000 in and gives -1.
    const std::int32_t within = std::max(0, position) % m_loopLength;
    return within <= std::max(0, m_sound->Length() - 1) ? within : -1;
}

void EmuMelody::FollowSound(std::int32_t soundStart)
{
    const std::int32_t length = m_sound ? m_sound->Length() : 0;
    // With 400 ms left the clock is not switched to the sound.
    if (length - soundStart > 500) {
        m_engine.Sync(2, length);
    }
}

void EmuMelody::OnEngineEvent(std::int32_t event)
{
    if (m_sound && event == 3) {
        // A new pass of a repeated melody plays its sound from the start again, and the clock follows it.
        m_sound->Start(0);
        FollowSound(0);
    } else if (m_sound && event == 5) {
        // The sound is about to end within this pass: the rest runs on the timer.
        m_engine.Sync(1, m_sound->Position());
    }
    // Copied under the lock and called after it is released, so the host may ask for the status
    // from its callback.
    TqpiEventCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard guard(m_lock);
        switch (event) {
        case 0:
            m_threadStarted = true;
            break;
        case 1:
            m_threadEnded = true;
            break;
        case 2:
            ++m_answers;
            break;
        case 4:
        case 7:
            // The last pass ended: ready again, at the end.
            if (m_status == kTqpiStatusPlaying) {
                // Only a running play ends here, so a late end after Stop is ignored and the host
                // hears of each end once.
                m_status = kTqpiStatusReady;
                callback = m_eventCallback;
                context = m_context;
            }
            break;
        default:
            break;
        }
        // Command, Open, Close and WaitReady share this condition variable, each with its own
        // test, so all of them are woken.
        m_changed.notify_all();
    }
    if (callback) {
        if (m_sound) {
            m_sound->Stop();
        }
        // Runs on the playback thread: a command or Close called from here would wait for that
        // same thread.
        callback(context, kTqpiEventEnd, 0);
    }
}

void EmuMelody::PresentDraw(void* user, void* hostContext, std::int32_t pictureWidth,
                            std::int32_t pictureHeight, const std::int16_t* source,
                            const std::int16_t* destination, const std::uint16_t* pixels,
                            std::int32_t frameWidth, std::int32_t frameHeight)
{
    auto* self = static_cast<EmuMelody*>(user);
    if (!self->m_display.draw || !pixels || !source || !destination) {
        return;
    }
    const int pw = self->m_pictureWidth, ph = self->m_pictureHeight;
    // Frames made for another picture size are dropped, since m_frame is laid out for this one.
    if (pictureWidth != pw || pictureHeight != ph || pw <= 0 || ph <= 0) {
        return;
    }
    // The shown part of the frame lands at its place in the picture, which the host gets whole.
    const int sx = source[0], sy = source[1], sw = source[2], sh = source[3];
    const int dx = destination[0], dy = destination[1];
    // Cut to what both sides hold: 240 wanted, 220 left in the frame and 190 left in the picture
    // copy 190. A negative width or height copies nothing.
    const int w = std::min({sw, frameWidth - sx, pw - dx});
    const int h = std::min({sh, frameHeight - sy, ph - dy});
    if (sx >= 0 && sy >= 0 && dx >= 0 && dy >= 0) {
        for (int row = 0; row < h; ++row) {
            const std::uint16_t* from = pixels + static_cast<std::size_t>(sy + row) * frameWidth + sx;
            std::copy(from, from + std::max(0, w),
                      self->m_frame.begin() + static_cast<std::ptrdiff_t>((dy + row) * pw + dx));
        }
    }
    // Pixels outside the copied part keep what earlier frames drew.
    self->m_display.draw(hostContext, pw, ph, 0, 0, self->m_frame.data(), pw, ph);
}

void EmuMelody::PresentClear(void* user, void* hostContext, std::int32_t pictureWidth,
                             std::int32_t pictureHeight, const std::int16_t*, const std::int16_t*)
{
    auto* self = static_cast<EmuMelody*>(user);
    // Whitened even without a clear callback, so that the next partial draw does not bring old
    // pixels back.
    std::fill(self->m_frame.begin(), self->m_frame.end(), kWhite555);
    if (self->m_display.clear) {
        self->m_display.clear(hostContext, pictureWidth, pictureHeight);
    }
}

} // namespace emustub
