/*
 * Brings the player up and down and fills and empties its two content slots. Initialize turns the
 * start block into checked settings, then starts the sound library, the job worker and the
 * acknowledgement clock; Terminate closes and unloads the content before it gives these back. Load
 * offers the data to the sound library, parses it with that outcome, and works out the area,
 * lengths and handle that later commands rely on. Slot 0 also drives the shared play state, which
 * is 0 when empty and 1 once loaded.
 */
#include "libs/quormmsemu/QuorPlayer.h"

#include "libs/quormmsemu/QuorDisplayArea.h"
#include "libs/quormmsemu/QuorPictograms.h"
#include "libs/quormmsemu/QuorSoundLibrary.h"
#include "libs/quormmsemu/engine/QuorEngine.h"

#include <algorithm>

namespace quormms {

namespace {

// Out-of-range modes fall back to 0 instead of failing, so a soundMode of 4 becomes 0. utf8Content
// ends as exactly 0 or 1, and terminal type 9 forces it to 0 whatever the host passed.
void Normalise(QuorMmsSystemParam& p)
{
    if (p.soundMode < 0 || p.soundMode > 3) {
        p.soundMode = 0;
    }
    if (p.terminalType < 0 || p.terminalType == 5 || p.terminalType == 6 || p.terminalType == 8 ||
        p.terminalType > 9) {
        p.terminalType = 0;
    }
    p.utf8Content = p.utf8Content != 0 && p.terminalType != 9 ? 1 : 0;
}

// Runs before TakeDefaults, so negative font cell sizes pass here and are replaced later; only
// sizes above 64 fail. The screen size has no default and must be positive.
bool Valid(const QuorMmsSystemParam& p)
{
    if (p.screenSize[0] <= 0 || p.screenSize[1] <= 0 || (p.displayEnabled != 0 && p.displayEnabled != 1)) {
        return false;
    }
    return std::all_of(std::begin(p.fontCellSizes), std::end(p.fontCellSizes), [](std::int16_t v) { return v <= 64; });
}

// Only negative values count as unset; a zero is kept. displaySize falls back to the screen size,
// which Valid has already checked.
void TakeDefaults(QuorMmsSystemParam& p)
{
    static constexpr std::int16_t kAreaDefaults[2] = {120, 130};
    static constexpr std::int16_t kCellDefaults[8] = {12, 12, 9, 9, 16, 16, 20, 20};
    for (int i = 0; i < 2; ++i) {
        if (p.defaultAreaSize[i] < 0) {
            p.defaultAreaSize[i] = kAreaDefaults[i];
        }
        if (p.altAreaSize[i] < 0) {
            p.altAreaSize[i] = kAreaDefaults[i];
        }
        if (p.displaySize[i] < 0) {
            p.displaySize[i] = p.screenSize[i];
        }
    }
    for (int i = 0; i < 8; ++i) {
        if (p.fontCellSizes[i] < 0) {
            p.fontCellSizes[i] = kCellDefaults[i];
        }
    }
}

} // namespace

// The engine is given this object's address, and the destructor may still use engine and sound
// through Terminate, so both must outlive the player.
QuorPlayer::QuorPlayer(QuorEngine& engine, QuorSoundLibrary& sound, const QuorPlayerHost& host)
    : m_engine(engine), m_sound(sound), m_host(host), m_ack(engine.Threads())
{
    m_engine.SetSoundPosition({this, [](void* user) { return static_cast<QuorPlayer*>(user)->SoundPosition(); }});
}

QuorPlayer::~QuorPlayer()
{
    if (m_initialised) {
        Terminate();
    }
}

bool QuorPlayer::Initialised()
{
    return m_initialised;
}

std::int32_t QuorPlayer::State()
{
    QuorPlayStateGuard guard(m_engine.Threads());
    return m_play.state;
}

std::int32_t QuorPlayer::TextCode()
{
    QuorPlayStateGuard guard(m_engine.Threads());
    return m_play.textCode;
}

std::int32_t QuorPlayer::PictogramSet()
{
    QuorPlayStateGuard guard(m_engine.Threads());
    return m_play.pictogramSet;
}

// Resets a slot to its empty state but keeps the same QuorContent object, emptied, so the next
// Load has one to parse into.
void QuorPlayer::ClearSlot(int index)
{
    QuorSlot& slot = m_slots[index];
    std::unique_ptr<QuorContent> content = std::move(slot.content);
    slot = QuorSlot{};
    slot.content = std::move(content);
    *slot.content = QuorContent{};
}

// The low four bits of a handle are the slot index, so 0x43C1 can only belong to slot 1. The whole
// handle must still equal the slot's own; otherwise the answer is -1.
int QuorPlayer::SlotOf(std::int32_t handle)
{
    const int index = handle & 0xF;
    if (handle < 0 || index > 1 || m_slots[index].handle != handle) {
        return -1;
    }
    return index;
}

std::int32_t QuorPlayer::Initialize()
{
    if (m_initialised) {
        return -1;
    }
    QuorMmsSystemParam p = m_start;
    Normalise(p);
    if (!Valid(p)) {
        return -2;
    }
    TakeDefaults(p);
    // Computed in 64 bits because eight times the area may not fit 32. For 121 by 131 the area is
    // 15851, work is 126808 + 3170 = 129978, and rounding up to a multiple of 4 gives 129980.
    // Results too large for the field are capped at a multiple of 4.
    const std::int64_t area = std::int64_t{p.displaySize[0]} * p.displaySize[1];
    const std::int64_t work = 8 * area + area / 5;
    p.workMemorySize = static_cast<std::int32_t>(std::min<std::int64_t>((work + 3) / 4 * 4, INT32_MAX & ~3));
    m_settings = p;
    {
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play = Play{};
    }
    ClearSlot(0);
    ClearSlot(1);
    m_sound.Initialize();
    m_instance = m_sound.Create(1);
    const std::int32_t answer = m_sound.DeviceControl(11, 0, 0, 0);
    // A failure code is no clock figure: the clock then runs uncorrected.
    const std::int32_t y = answer < 0 ? 0 : (answer / 2) & 0xFFFF;
    // An answer of 1000 gives y = 500, 8 * 500 / 9 = 444 in integer division, and a correction of
    // 888.
    m_clockCorrection = 2 * (8 * y / 9);
    m_engine.StartJobWorker();
    m_ack.Init(0);
    m_ack.Start();
    m_initialised = true;
    return 0;
}

std::int32_t QuorPlayer::Terminate()
{
    if (!m_initialised) {
        return -1;
    }
    // The host's hold on the sound interface ends here: the sound parts are given back below.
    m_soundLock.UnlockForHost();
    // Slot 0 may only be unloaded in state 1, so opened content is closed first. The results are
    // ignored: shutdown goes on whatever they are.
    if (m_slots[0].handle != -1) {
        if (State() >= 2) {
            Close(m_slots[0].handle);
        }
        Unload(m_slots[0].handle);
    }
    if (m_slots[1].handle != -1) {
        Unload(m_slots[1].handle);
    }
    m_engine.JoinPlayback();
    m_engine.StopJobWorker();
    m_sound.Delete(m_instance);
    m_sound.Terminate();
    m_settings = QuorMmsSystemParam{};
    m_initialised = false;
    return 0;
}

// Returns a handle of 0 or more, or a negative code. The two low bits of flags pick the slot: 2
// means slot 1, 0 or 1 means slot 0, and 3 is refused. Bit 0x80 leaves the sound library out, so
// such a load works even while the host holds the sound interface.
std::int32_t QuorPlayer::Load(const void* data, std::int32_t size, std::int32_t flags)
{
    if (size <= 0) {
        return -2;
    }
    if (!m_initialised) {
        return -8;
    }
    const std::int32_t mode = flags & 3;
    if (mode == 3) {
        return -2;
    }
    if (data == nullptr) {
        return -2;
    }
    const int index = mode == 2 ? 1 : 0;
    QuorSlot& slot = m_slots[index];
    if (slot.handle != -1) {
        return -3;
    }
    const bool noSound = (flags & 0x80) != 0;
    if (!noSound && m_soundLock.HeldForHost()) {
        return -8;
    }
    // With 0x80 set no sound load takes place and -22 stands, which becomes status -3 below and so
    // marks the sound as deferred.
    std::int32_t code = -22;
    if (!noSound) {
        QuorSoundSection section(m_soundLock);
        code = m_sound.Load(m_instance, data, size, mode, index == 0 ? &QuorPlayerSoundEvent : nullptr);
    }
    // Sorts the sound library's answer for the parser: 1 is loaded, -1 and -2 are two groups of
    // failures, -3 is the rest. Codes -17 and -18 end the load before the slot has changed.
    std::int32_t status = -3;
    if (code >= 0) {
        status = 1;
    } else if (code == -24 || code == -19 || code == -16) {
        status = -1;
    } else if (code == -3 || code == -2 || code == -1) {
        status = -2;
    } else if (code == -18 || code == -17) {
        return code;
    }
    std::int32_t soundId = code >= 0 ? code : -1;
    const auto unloadSound = [&] {
        if (soundId >= 0) {
            QuorSoundSection section(m_soundLock);
            m_sound.Unload(m_instance, soundId);
            soundId = -1;
        }
    };
    QuorParseSettings parse{m_settings.terminalType, m_settings.soundMode, m_settings.utf8Content};
    const int parsed = QuorParseContent(*slot.content, static_cast<const std::uint8_t*>(data), size, status, 7,
                                        noSound, parse);
    // A parse that returns 0 but finds no kind of content counts as a failure. The handle has not
    // been set yet, so the slot stays free for another Load.
    if (parsed < 0 || (parsed == 0 && QuorContentGetFlags(*slot.content) == 0)) {
        unloadSound();
        *slot.content = QuorContent{};
        return parsed == -3 ? -18 : (parsed == -2 ? -17 : -16);
    }
    if (parsed == 1) {
        unloadSound();
    }
    slot.kinds = QuorContentGetFlags(*slot.content);
    slot.size = size;
    slot.data = data;
    slot.soundDeferred = status == -3;
    slot.soundId = soundId;
    if (slot.kinds & kQuorHasGraphics) {
        std::int32_t w = 0, h = 0;
        QuorAreaInput in;
        in.displayEnabled = m_settings.displayEnabled == 1;
        in.displayWidth = m_settings.displaySize[0];
        in.displayHeight = m_settings.displaySize[1];
        const std::int16_t* fallback = (flags & 0x20) ? m_settings.altAreaSize : m_settings.defaultAreaSize;
        in.fallbackWidth = fallback[0];
        in.fallbackHeight = fallback[1];
        in.ownSize = QuorContentGetDisplaySize(*slot.content, &w, &h) == 0;
        in.contentWidth = w;
        in.contentHeight = h;
        in.fitToDisplay = m_settings.fitToDisplay == 1;
        in.scaleLimit = m_settings.scaleLimit;
        const QuorAreaChoice choice = QuorChooseDisplayArea(in);
        slot.areaWidth = static_cast<std::int16_t>(choice.width);
        slot.areaHeight = static_cast<std::int16_t>(choice.height);
        slot.scale = choice.scale;
        slot.sizeKnown = choice.sizeKnown;
        // A host that writes nothing shows the area as it is.
        slot.pictureWidth = slot.areaWidth;
        slot.pictureHeight = slot.areaHeight;
        if (m_host.size) {
            m_host.size(m_host.user, slot.areaWidth, slot.areaHeight, &slot.pictureWidth, &slot.pictureHeight);
        }
        slot.graphicsLength = QuorContentGetDurationMs(*slot.content);
    }
    if ((slot.kinds & (kQuorHasScore | kQuorHasAudio)) && soundId >= 0) {
        QuorSoundSection section(m_soundLock);
        // A failure code is no length.
        slot.soundLength = std::max(0, m_sound.Control(m_instance, soundId, 5, 0));
        if (m_sound.Control(m_instance, soundId, 32, 0) >= 0 && m_settings.soundMode != 0) {
            slot.kinds |= 0x10;
        }
    }
    slot.contentLength = std::max(slot.graphicsLength, slot.soundLength);
    const std::int64_t sum = std::int64_t{slot.soundLength} + slot.graphicsLength;
    // Built from the lengths, with the slot index in the low bits. A sum of 17345 (0x43C1) masks
    // to 0x43C0, so slot 1 gets 0x43C1. The mask keeps the handle non-negative and leaves the low
    // four bits free for SlotOf.
    slot.handle = static_cast<std::int32_t>(sum & 0x7FF0) + index;
    if (index == 0) {
        QuorPictogramInputs pictograms;
        pictograms.contentTextCode = slot.content->textCodeType;
        pictograms.contentClass = slot.content->contentsClass;
        std::int32_t language = 0, carrier = 0;
        pictograms.hasLanguagePair = QuorContentGetLanguagePair(*slot.content, &language, &carrier) == 0;
        pictograms.carrier = carrier;
        pictograms.expectedClass = QuorExpectedContentsClass(m_settings.terminalType);
        const std::int32_t textCode = slot.content->textCodeType;
        const std::int32_t set = m_pictograms.Load(textCode, pictograms);
        QuorPlayStateGuard guard(m_engine.Threads());
        m_play.state = 1;
        m_play.textCode = textCode;
        m_play.pictogramSet = set;
        m_play.soundId = soundId;
    }
    return slot.handle;
}

// Slot 0 can be unloaded only in state 1, loaded but not open. A -8 leaves the slot loaded so the
// host can try again; -11 reports that the sound library failed to unload, and the slot is emptied
// all the same.
std::int32_t QuorPlayer::Unload(std::int32_t handle)
{
    if (!m_initialised) {
        return -8;
    }
    const int index = SlotOf(handle);
    if (index < 0) {
        return -2;
    }
    if (index == 0 && State() != 1) {
        return -8;
    }
    QuorSlot& slot = m_slots[index];
    std::int32_t result = 0;
    if (UnloadOnDemandSound(slot) != 0) {
        return -8;
    }
    if (index == 0 && slot.soundId >= 0) {
        if (m_soundLock.HeldForHost()) {
            return -8;
        }
        QuorSoundSection section(m_soundLock);
        if (m_sound.Unload(m_instance, slot.soundId) < 0) {
            result = -11;
        }
    }
    ClearSlot(index);
    if (index == 0) {
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            m_play.textCode = -1;
            m_play.pictogramSet = -1;
            m_play.state = 0;
            m_play.soundId = -1;
        }
        m_pictograms.Release();
    }
    return result;
}

} // namespace quormms
