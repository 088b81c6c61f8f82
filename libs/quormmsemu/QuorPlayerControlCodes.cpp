/*
 * Runs the codes that act on slot 0 once its content is open. ControlOpened brackets
 * ControlEntered with Enter and Leave, except for the loop length. Tempo and refresh are engine
 * requests with a fixed order: RequestPending, HandRequest, the engine call, then
 * AwaitAcknowledgement, or DropRequest when the engine refuses. Codes that are not matched go to
 * PassSoundControl unless they carry the graphics bit.
 */
#include "libs/quormmsemu/QuorPlayer.h"

#include "libs/quormmsemu/QuorSoundLibrary.h"
#include "libs/quormmsemu/engine/QuorEngine.h"

#include <algorithm>

// The Control codes that change or read opened content: loop length, tempo, view, host context,
// refresh and repeat count, and the sound library's own controls passed through.

namespace quormms {

namespace {

constexpr std::int32_t kGraphicsCodeBit = 0x100000;

// Control 0x10100200 and 0x10100300: view x, y, width, height, offset x, offset y.
constexpr int kViewCells = 6;

} // namespace

std::int32_t QuorPlayer::ControlSoundId(QuorSlot& slot)
{
    // The caller must already be inside a QuorSoundSection, since Load is called here without
    // taking one. The slot's own id wins; a deferred sound is loaded at the first request and its
    // id kept for later ones. A failed load stores -1, so the next request tries again.
    if (slot.soundId >= 0 || !slot.soundDeferred) {
        return slot.soundId;
    }
    if (slot.onDemandSoundId < 0) {
        const std::int32_t id = m_sound.Load(m_instance, slot.data, slot.size, 3, nullptr);
        slot.onDemandSoundId = id < 0 ? -1 : id;
        return id;
    }
    return slot.onDemandSoundId;
}

std::int32_t QuorPlayer::UnloadOnDemandSound(QuorSlot& slot)
{
    // Takes the section itself, so a caller already inside one would wait for ever. On -8 the id
    // stays stored and the unload can be asked for again.
    if (slot.onDemandSoundId < 0) {
        return 0;
    }
    if (m_soundLock.HeldForHost()) {
        return -8;
    }
    QuorSoundSection section(m_soundLock);
    m_sound.Unload(m_instance, slot.onDemandSoundId);
    slot.onDemandSoundId = -1;
    return 0;
}

std::int32_t QuorPlayer::ControlOpened(std::int32_t code, std::intptr_t parameter)
{
    if (code == 0x1011000D) {
        return SetLoopLength(static_cast<std::int32_t>(parameter));
    }
    if (!Enter()) {
        return -8;
    }
    // The answer is held until Leave has run, so every return inside ControlEntered, errors
    // included, still ends the command.
    const std::int32_t result = ControlEntered(code, parameter);
    Leave();
    return result;
}

std::int32_t QuorPlayer::SetLoopLength(std::int32_t length)
{
    if (State() != 2) {
        return -8;
    }
    const QuorSlot& s = m_slots[0];
    const std::int64_t unit = (s.kinds & kQuorHasGraphics) ? QuorContentGetGraphicsUnit(*s.content) : 0;
    // With graphics the length must exceed five units: for a unit of 100, 500 is refused and 501
    // passes if the content is that long. Without graphics the unit is 0, so only zero and
    // negative lengths are too short.
    if (length > s.contentLength || length <= 5 * unit) {
        return -2;
    }
    std::int32_t result = 0;
    std::int32_t sound = 0;
    if (s.soundId >= 0) {
        if (m_soundLock.HeldForHost()) {
            return -8;
        }
        // Each part loops over no more than it has: a length of 3000 with a sound of 2000 gives
        // the sound 2000.
        sound = std::min(length, s.soundLength);
        QuorSoundSection section(m_soundLock);
        if (m_sound.Control(m_instance, s.soundId, 13, sound) < 0) {
            result = -1;
        }
    }
    const std::int32_t graphics = std::min(length, s.graphicsLength);
    m_engine.SetLoop(length, graphics, sound);
    QuorPlayStateGuard guard(m_engine.Threads());
    m_play.loopLength = length;
    // The end position is the last one inside the loop, so a length of 3000 ends at 2999.
    m_play.endPosition = length - 1;
    m_play.graphicsLength = graphics;
    m_play.soundLength = sound;
    return result;
}

std::int32_t QuorPlayer::SetTempo(std::int32_t percent)
{
    // Both ends are allowed. ControlEntered passes only the low byte, so a parameter of 0x164
    // arrives here as 100.
    if (percent < 70 || percent > 130) {
        return -2;
    }
    if (RequestPending()) {
        return -1;
    }
    const std::int32_t soundId = m_slots[0].soundId;
    if (soundId >= 0) {
        if (m_soundLock.HeldForHost()) {
            return -8;
        }
        // The section closes before the wait for the acknowledgement, so engine events that use
        // the sound library are not shut out meanwhile.
        QuorSoundSection section(m_soundLock);
        if (m_sound.Control(m_instance, soundId, 1, percent) < 0) {
            return -1;
        }
    }
    HandRequest();
    if (m_engine.SetRate(percent) != 0) {
        DropRequest();
        // The sound has already taken the new percentage, so it is put to 100 when the engine
        // refuses the rate.
        if (soundId >= 0) {
            QuorSoundSection section(m_soundLock);
            m_sound.Control(m_instance, soundId, 1, 100);
        }
        return -1;
    }
    AwaitAcknowledgement(-1);
    return 0;
}

std::int32_t QuorPlayer::ControlEntered(std::int32_t code, std::intptr_t parameter)
{
    auto* cells = reinterpret_cast<std::int16_t*>(parameter);
    switch (code) {
    case 0x10110001:
        return SetTempo(static_cast<std::int32_t>(parameter & 0xFF));
    case 0x10100004:
        return PassPosition(m_engine.GetPosition());
    case 0x10100200: {
        if (cells == nullptr) {
            return -2;
        }
        if (cells[2] < 0 || cells[3] < 0) {
            return -1;
        }
        // Starts from the current settings, so that fields outside the view, such as hostContext,
        // keep their values.
        QuorDisplaySettings display = m_engine.Display();
        display.view = {cells[0], cells[1], cells[2], cells[3]};
        display.viewOffsetX = cells[4];
        display.viewOffsetY = cells[5];
        m_engine.SetDisplay(display);
        return 0;
    }
    case 0x10100300: {
        if (cells == nullptr) {
            return -2;
        }
        const QuorDisplaySettings display = m_engine.Display();
        const std::int16_t values[kViewCells] = {display.view.x,      display.view.y,
                                                 display.view.width,  display.view.height,
                                                 display.viewOffsetX, display.viewOffsetY};
        // The order matches what 0x10100200 reads, so the six cells can be handed back unchanged
        // to restore the view.
        std::copy(std::begin(values), std::end(values), cells);
        return 0;
    }
    case 0x10100400: {
        QuorDisplaySettings display = m_engine.Display();
        display.hostContext = reinterpret_cast<void*>(parameter);
        m_engine.SetDisplay(display);
        return 0;
    }
    case 0x10100500: {
        const std::int32_t state = State();
        if (state != 3 && state != 4) {
            return -8;
        }
        // The flag is copied in a scope of its own, which frees the play-state guard before the
        // request is handed to the engine and awaited.
        bool doubleBuffer = false;
        {
            QuorPlayStateGuard guard(m_engine.Threads());
            doubleBuffer = m_play.doubleBuffer;
        }
        if (!doubleBuffer || RequestPending()) {
            return -1;
        }
        HandRequest();
        if (m_engine.Refresh() != 0) {
            DropRequest();
            return -1;
        }
        AwaitAcknowledgement(-1);
        return 0;
    }
    case 0x1011001B: {
        if (State() != 3) {
            return -8;
        }
        const auto count = static_cast<std::int32_t>(parameter);
        // -1 or 1 to 255 are accepted; 0 is refused.
        if (count != -1 && (count < 1 || count > 255)) {
            return -2;
        }
        m_engine.SetLoopCount(count);
        return 0;
    }
    default:
        break;
    }
    // A code with this bit that matched no case is refused rather than sent on. 0x10010000 lacks
    // the bit and goes to the sound library.
    if (code & kGraphicsCodeBit) {
        return -2;
    }
    return PassSoundControl(code, parameter);
}

std::int32_t QuorPlayer::PassSoundControl(std::int32_t code, std::intptr_t parameter)
{
    const std::int32_t soundId = m_slots[0].soundId;
    // Content without sound answers 0, so these controls succeed with no effect.
    if (soundId < 0) {
        return 0;
    }
    // The sound library sees only the low 16 bits: 0x1001001F becomes control 31.
    const std::int32_t number = code & 0xFFFF;
    std::intptr_t value = parameter;
    switch (code) {
    case 0x10010000:
    case 0x10010002:
        value = parameter & 0xFF;
        break;
    case 0x1001001F:
        if (m_settings.soundMode == 0) {
            return -1;
        }
        value = parameter & 0xFF;
        break;
    default:
        break;
    }
    if (m_soundLock.HeldForHost()) {
        return -8;
    }
    QuorSoundSection section(m_soundLock);
    const std::int32_t answer = m_sound.Control(m_instance, soundId, number, value);
    // Any negative answer is folded into -1, while zero and positive answers pass through as
    // values.
    return answer < 0 ? -1 : answer;
}

} // namespace quormms
