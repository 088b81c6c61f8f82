/*
 * Splits control calls into ones answered on the spot and ones that run as a command on opened
 * content. Control reads a slot or asks the sound library for the first kind, and hands the rest
 * to ControlOpened. Calls into the sound library first test HeldForHost and answer -8 while the
 * host has the lock, then hold a QuorSoundSection for the call. LockSound and UnlockSound give and
 * end that hold.
 */
#include "libs/quormmsemu/QuorPlayer.h"

#include "libs/quormmsemu/QuorSoundLibrary.h"
#include "libs/quormmsemu/engine/QuorEngine.h"

namespace quormms {

namespace {

// The codes that answer without entering a command.
bool IsQueryCode(std::int32_t code)
{
    // 0x1011000D has no case in Control: it reaches ControlOpened, which runs it without Enter, so
    // it belongs in this list too.
    switch (code) {
    case 0x10014:
    case 0x1000A:
    case 0x1000B:
    case 0x10013:
    case 0x10020:
    case 0x100006:
    case 0x100100:
    case 0x10100005:
    case 0x10100600:
    case 0x10100700:
    case 0x10100800:
    case 0x1011000D:
        return true;
    default:
        return false;
    }
}

} // namespace

bool QuorPlayer::ControlEntersCommand(std::int32_t code)
{
    return !IsQueryCode(code);
}

std::int32_t QuorPlayer::Control(std::int32_t handle, std::int32_t code, std::intptr_t parameter,
                                 bool fromLibraryThread)
{
    if (!m_initialised) {
        return -8;
    }
    // Served before the handle is looked at, with sound id 0, so it needs no valid slot.
    if (code == 0x10014) {
        if (m_soundLock.HeldForHost()) {
            return -8;
        }
        QuorSoundSection section(m_soundLock);
        return m_sound.Control(m_instance, 0, 19, parameter);
    }
    const int index = SlotOf(handle);
    if (index < 0) {
        return -2;
    }
    QuorSlot& slot = m_slots[index];
    auto* cells = reinterpret_cast<std::int16_t*>(parameter);
    switch (code) {
    case 0x1000A: {
        // A deferred sound passes without an id, because ControlSoundId loads it below, inside the
        // section that the load needs.
        if (slot.soundId < 0 && !slot.soundDeferred) {
            return -2;
        }
        if (m_soundLock.HeldForHost()) {
            return -8;
        }
        QuorSoundSection section(m_soundLock);
        const std::int32_t id = ControlSoundId(slot);
        if (id < 0) {
            return -2;
        }
        return m_sound.Control(m_instance, id, 10, parameter);
    }
    case 0x1000B:
    case 0x10013: {
        if (slot.soundId < 0) {
            return -2;
        }
        if (m_soundLock.HeldForHost()) {
            return -8;
        }
        QuorSoundSection section(m_soundLock);
        // The low 16 bits are the sound library's own control number: 0x1000B gives 11 and 0x10013
        // gives 19.
        return m_sound.Control(m_instance, slot.soundId, code & 0xFFFF, parameter);
    }
    case 0x10020: {
        if (m_settings.soundMode == 0 || slot.soundId < 0) {
            return -25;
        }
        if (m_soundLock.HeldForHost()) {
            return -8;
        }
        QuorSoundSection section(m_soundLock);
        return m_sound.Control(m_instance, slot.soundId, 32, 0);
    }
    case 0x100006: {
        if (index == 1) {
            return 1;
        }
        // One guard covers the request mark and the state, so both come from the same moment. An
        // outstanding request, or a call from a library thread, answers 6 instead of the state.
        QuorPlayStateGuard guard(m_engine.Threads());
        if (m_play.requestMark != 0 || fromLibraryThread ||
            m_engine.Threads().CurrentThreadKind() != kQuorOtherThread) {
            return 6;
        }
        return m_play.state;
    }
    case 0x100100:
        return slot.kinds;
    case 0x10100005:
        return slot.contentLength;
    case 0x10100600:
    case 0x10100700:
        if (cells == nullptr) {
            return -2;
        }
        cells[0] = code == 0x10100600 ? slot.areaWidth : slot.pictureWidth;
        cells[1] = code == 0x10100600 ? slot.areaHeight : slot.pictureHeight;
        return 0;
    case 0x10100800:
        return slot.scale;
    default:
        break;
    }
    // The remaining codes work on slot 0 only, and need a state of at least 2.
    if (index != 0 || State() < 2) {
        return -9;
    }
    return ControlOpened(code, parameter);
}

std::int32_t QuorPlayer::DeviceControl(std::int32_t code, std::int32_t p1, std::int32_t p2, std::int32_t p3)
{
    if (code == 20 && m_settings.soundMode == 0) {
        return m_initialised ? 0 : -1;
    }
    if (m_soundLock.HeldForHost()) {
        return -8;
    }
    QuorSoundSection section(m_soundLock);
    // Each value keeps only its low 8 bits, so 0x1FF arrives as 255.
    return m_sound.DeviceControl(static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(p1),
                                 static_cast<std::uint8_t>(p2), static_cast<std::uint8_t>(p3));
}

std::int32_t QuorPlayer::DeviceControlEx(std::int32_t code, std::int32_t p1, std::int32_t p2)
{
    if (m_settings.soundMode == 0) {
        return -24;
    }
    if (m_soundLock.HeldForHost()) {
        return -8;
    }
    QuorSoundSection section(m_soundLock);
    return m_sound.DeviceControlEx(code, p1, p2);
}

void QuorPlayer::LockSound()
{
    m_soundLock.LockForHost();
}

void QuorPlayer::UnlockSound()
{
    m_soundLock.UnlockForHost();
}

} // namespace quormms
