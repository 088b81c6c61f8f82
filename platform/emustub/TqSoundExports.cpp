// The "TqSound_" interface of the stand-in: the calls of the message emulator library (an instance made
// with Create(1), QUOR content loaded and played through the sound engine) and those of the voice
// library (sound types 9-17 and 19). A voice's sound is the voice library's own work: here it plays
// silent for a placeholder time taken from its data's length.
#include "platform/emusound/EmuPlayer.h"
#include "platform/emustub/TqSoundApi.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#ifndef KEL_EXPORT
// C linkage keeps the names unmangled for lookup by name, and default visibility exports them even
// in a build that hides its symbols.
#define KEL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

// Placeholder voice timing: a sound lasts this long per byte of its data, within the bounds.
constexpr std::int64_t kVoicePlaceholderMsPerByte = 40;
// The floor holds for short data: 3 bytes give 120 ms, which becomes 200.
constexpr std::int64_t kVoicePlaceholderMinMs = 200;
// The ceiling is reached at 1500 bytes, since 1500 * 40 = 60000.
constexpr std::int64_t kVoicePlaceholderMaxMs = 60000;
// The player rate until TqSound_EmuInitialize gives a positive one.
constexpr int kTqSoundRate = 32000;

constexpr std::int32_t kSoundFailure = -1;
// Only TqSound_Load answers this, when the engine finds content without sound in it.
constexpr std::int32_t kSoundNoSoundPart = -3;
// For a content instance this also answers null or empty data; a voice instance gets kSoundFailure
// there.
constexpr std::int32_t kSoundNotContent = -16;

// 18 is left out of the family, so TqSound_Create refuses it.
bool IsVoiceType(int type)
{
    return (type >= 9 && type <= 17) || type == 19;
}

// One loaded sound. Its fields are read and changed under SoundLibrary::lock; the player is held
// by shared_ptr so that it can be moved out under the lock and destroyed after it is released.
struct SoundFile {
    // The owner: FindFile refuses the id when it comes with another instance.
    int instance = 0;
    bool voice = false;
    int state = kTqSoundLoaded;
    // May be null, in which case the end of the sound only changes the state.
    TqSoundEventFn event = nullptr;
    std::shared_ptr<emusound::Player> player;
};

// One lock guards all the tables. The id counters are not reset by TqSound_Terminate, so a late
// end from an old player cannot match a sound loaded afterwards.
struct SoundLibrary {
    std::mutex lock;
    bool initialized = false;
    // Read when a sound is loaded, so a change reaches only later loads.
    int rate = kTqSoundRate;
    std::map<int, int> instances;  // id -> type
    std::map<int, SoundFile> files;
    // Ids start at 1, so a valid one is distinct from both zero and the negative failures.
    int nextInstance = 1;
    int nextFile = 1;
};

SoundLibrary& Sound()
{
    // Built on the first call; the language makes that initialisation safe between threads.
    static SoundLibrary library;
    return library;
}

// Call with the lock held, and use the pointer only while it is held: another thread could erase
// the entry as soon as the lock is free.
SoundFile* FindFile(SoundLibrary& s, int instance, int id)
{
    const auto found = s.files.find(id);
    return found != s.files.end() && found->second.instance == instance ? &found->second : nullptr;
}

// On the player's watcher thread: the state moves on, then the event function hears the end.
void OnSoundEnd(int id)
{
    SoundLibrary& s = Sound();
    TqSoundEventFn event = nullptr;
    {
        std::lock_guard guard(s.lock);
        const auto found = s.files.find(id);
        // An end can lose the race for the lock. If TqSound_Stop got there first the state is
        // already 3, and if the sound was unloaded the id is gone; either way the end is dropped
        // without an event.
        if (found == s.files.end() || found->second.state != kTqSoundPlaying) {
            return;
        }
        // Content is at once ready for another start. A voice rests in 5, which TqSound_Start
        // refuses, until TqSound_Stop takes it back to 3.
        found->second.state = found->second.voice ? kTqSoundEnded : kTqSoundReady;
        event = found->second.event;
    }
    // Called after the guard's block, because the event function may call back into this interface
    // and the mutex is not recursive.
    if (event) {
        event(kTqSoundEventEnd);
    }
}

std::int64_t VoicePlaceholderMs(std::int32_t size)
{
    // The constant is 64-bit, so the product cannot overflow for a 32-bit size. 100 bytes give
    // 4000 ms; 2000 bytes give 80000, cut to 60000.
    return std::clamp<std::int64_t>(size * kVoicePlaceholderMsPerByte, kVoicePlaceholderMinMs,
                                    kVoicePlaceholderMaxMs);
}

// Players leave outside the lock: their watcher may be waiting for it to tell an end.
void DropPlayers(std::vector<std::shared_ptr<emusound::Player>>& players)
{
    players.clear();
}

} // namespace

KEL_EXPORT std::int32_t TqSound_Initialize()
{
    SoundLibrary& s = Sound();
    std::lock_guard guard(s.lock);
    s.initialized = true;
    return 0;
}

// Drops every sound whatever its state. An end that takes the lock after this finds no record and
// sends no event.
KEL_EXPORT std::int32_t TqSound_Terminate()
{
    SoundLibrary& s = Sound();
    std::vector<std::shared_ptr<emusound::Player>> players;
    {
        std::lock_guard guard(s.lock);
        for (auto& [id, file] : s.files) {
            players.push_back(std::move(file.player));
        }
        s.files.clear();
        s.instances.clear();
        s.initialized = false;
    }
    DropPlayers(players);
    return 0;
}

// Code 11 asks for a clock correction: none is needed. Every other code is accepted.
KEL_EXPORT std::int32_t TqSound_DeviceControl(std::uint8_t, std::uint8_t, std::uint8_t, std::uint8_t)
{
    return 0;
}

KEL_EXPORT std::int32_t TqSound_DeviceControlEx(std::int32_t, std::int32_t, std::int32_t)
{
    return 0;
}

KEL_EXPORT std::int32_t TqSound_EmuInitialize(std::int32_t rate, std::int32_t, std::int32_t)
{
    SoundLibrary& s = Sound();
    std::lock_guard guard(s.lock);
    // Zero or a negative rate brings the default back instead of failing.
    s.rate = rate > 0 ? rate : kTqSoundRate;
    return 0;
}

KEL_EXPORT std::int32_t TqSound_EmuTerminate()
{
    return 0;
}

KEL_EXPORT std::int32_t TqSound_GetEmuInfo(std::intptr_t)
{
    return 0;
}

KEL_EXPORT std::int32_t TqSound_Generate(std::intptr_t, std::intptr_t, std::intptr_t)
{
    return 0;
}

// The exclusives the voice library sends set the voice device up; there is nothing to set up here.
KEL_EXPORT std::int32_t SetMidiMsg(const std::uint8_t* message, std::int32_t length)
{
    return message && length > 0 ? 0 : kSoundFailure;
}

KEL_EXPORT std::int32_t GetMidiMsg(std::intptr_t, std::intptr_t, std::intptr_t)
{
    return 0;
}

KEL_EXPORT std::int32_t TqSound_Create(std::int32_t type)
{
    SoundLibrary& s = Sound();
    std::lock_guard guard(s.lock);
    if (type != 1 && !IsVoiceType(type)) {
        return kSoundFailure;
    }
    const int id = s.nextInstance++;
    // The type is kept because TqSound_Load chooses by it between a silent placeholder and real
    // content.
    s.instances[id] = type;
    return id;
}

// Takes the instance's sounds with it in any state, unlike TqSound_Unload, which wants them closed
// first. A second delete of the same id fails.
KEL_EXPORT std::int32_t TqSound_Delete(std::int32_t instance)
{
    SoundLibrary& s = Sound();
    std::vector<std::shared_ptr<emusound::Player>> players;
    {
        std::lock_guard guard(s.lock);
        if (s.instances.erase(instance) == 0) {
            return kSoundFailure;
        }
        // One pass does both jobs: the predicate moves the player out just before its entry is
        // erased, so no player is destroyed under the lock.
        std::erase_if(s.files, [&](auto& entry) {
            if (entry.second.instance != instance) {
                return false;
            }
            players.push_back(std::move(entry.second.player));
            return true;
        });
    }
    DropPlayers(players);
    return 0;
}

// Works in two locked parts. The instance's type and the rate are copied under the lock, the
// player is built and the data parsed without it so that other calls are not held up, and the
// result is entered under the lock again.
KEL_EXPORT std::int32_t TqSound_Load(std::int32_t instance, const void* data, std::int32_t size, std::int32_t,
                                     TqSoundEventFn event, std::int32_t)
{
    SoundLibrary& s = Sound();
    int type = 0;
    int rate = kTqSoundRate;
    {
        std::lock_guard guard(s.lock);
        const auto found = s.instances.find(instance);
        if (found == s.instances.end()) {
            return kSoundFailure;
        }
        type = found->second;
        rate = s.rate;
    }
    if (!data || size <= 0) {
        return IsVoiceType(type) ? kSoundFailure : kSoundNotContent;
    }
    auto player = std::make_shared<emusound::Player>(rate, emusound::SinkKind::Auto);
    if (IsVoiceType(type)) {
        // Only the size counts for a voice; its bytes are not read.
        player->GetEngine().LoadSilence(VoicePlaceholderMs(size));
    } else {
        const auto result = player->GetEngine().Load(
            emusound::Bytes(static_cast<const std::uint8_t*>(data), static_cast<std::size_t>(size)));
        if (result == emusound::LoadResult::NotContent) {
            return kSoundNotContent;
        }
        if (result == emusound::LoadResult::NoSound) {
            return kSoundNoSoundPart;
        }
    }
    std::lock_guard guard(s.lock);
    // The instance may have been deleted while the lock was free, and a sound entered now would
    // have no owner to delete it. On this return the guard, declared after the player, is released
    // before the player is destroyed.
    if (s.instances.count(instance) == 0) {
        return kSoundFailure;
    }
    const int id = s.nextFile++;
    // The handler holds the id, not a pointer, so it stays harmless once the entry is erased. It
    // is set before the sound enters the table, so no start can come ahead of it.
    player->SetEndHandler([id] { OnSoundEnd(id); });
    s.files[id] = SoundFile{instance, IsVoiceType(type), kTqSoundLoaded, event, std::move(player)};
    return id;
}

KEL_EXPORT std::int32_t TqSound_Unload(std::int32_t instance, std::int32_t id, std::int32_t)
{
    SoundLibrary& s = Sound();
    std::vector<std::shared_ptr<emusound::Player>> players;
    {
        std::lock_guard guard(s.lock);
        SoundFile* file = FindFile(s, instance, id);
        // An opened sound must go through TqSound_Close first.
        if (!file || file->state != kTqSoundLoaded) {
            return kSoundFailure;
        }
        players.push_back(std::move(file->player));
        s.files.erase(id);
    }
    DropPlayers(players);
    return 0;
}

namespace {

// A state step: from one of the states in `from` to `to`, running `work` on the sound's engine.
template <typename Work>
std::int32_t Step(std::int32_t instance, std::int32_t id, std::initializer_list<int> from, int to, Work&& work)
{
    SoundLibrary& s = Sound();
    std::lock_guard guard(s.lock);
    SoundFile* file = FindFile(s, instance, id);
    // An unknown id, another instance's id and a state not in the list all fail alike, with
    // nothing changed.
    if (!file || std::find(from.begin(), from.end(), file->state) == from.end()) {
        return kSoundFailure;
    }
    // The work and the new state share one hold of the lock. Otherwise a very short sound could
    // end before its state became playing, and OnSoundEnd would drop that end.
    work(file->player->GetEngine(), *file);
    file->state = to;
    return 0;
}

} // namespace

KEL_EXPORT std::int32_t TqSound_Open(std::int32_t instance, std::int32_t id, std::int32_t, std::int32_t)
{
    // Only the state moves; the engine is first touched by a seek or by standby.
    return Step(instance, id, {kTqSoundLoaded}, kTqSoundOpened, [](emusound::Engine&, SoundFile&) {});
}

KEL_EXPORT std::int32_t TqSound_Close(std::int32_t instance, std::int32_t id, std::int32_t)
{
    // The player is kept, so the sound can be opened again without another load.
    return Step(instance, id, {kTqSoundOpened, kTqSoundReady, kTqSoundPlaying, kTqSoundEnded}, kTqSoundLoaded,
                [](emusound::Engine& e, SoundFile&) {
                    e.Stop();
                    e.Seek(0);
                });
}

KEL_EXPORT std::int32_t TqSound_Standby(std::int32_t instance, std::int32_t id, std::int32_t)
{
    // Rewinds, so a position set by TqSound_Seek while merely opened does not survive; seek after
    // standby to start elsewhere.
    return Step(instance, id, {kTqSoundOpened}, kTqSoundReady, [](emusound::Engine& e, SoundFile&) { e.Seek(0); });
}

KEL_EXPORT std::int32_t TqSound_Seek(std::int32_t instance, std::int32_t id, std::int32_t position, std::int32_t,
                                     std::int32_t)
{
    if (position < 0) {
        return kSoundFailure;
    }
    SoundLibrary& s = Sound();
    std::lock_guard guard(s.lock);
    SoundFile* file = FindFile(s, instance, id);
    // A playing sound cannot be moved: it must be paused or stopped first. The state stays as it
    // was.
    if (!file || (file->state != kTqSoundOpened && file->state != kTqSoundReady)) {
        return kSoundFailure;
    }
    file->player->GetEngine().Seek(position);
    return 0;
}

// A voice plays its repeat count of passes (0 endless); content plays one pass per start.
KEL_EXPORT std::int32_t TqSound_Start(std::int32_t instance, std::int32_t id, std::int32_t repeat, std::int32_t)
{
    return Step(instance, id, {kTqSoundReady}, kTqSoundPlaying, [&](emusound::Engine& e, SoundFile& f) {
        // A negative count becomes 0, which is endless for a voice; 3 gives three passes.
        e.SetRepeat(f.voice ? std::max(0, repeat) : 1);
        e.Start();
    });
}

KEL_EXPORT std::int32_t TqSound_Pause(std::int32_t instance, std::int32_t id, std::int32_t)
{
    // A pause ends in the same state as standby, so both TqSound_Start and TqSound_Restart are
    // accepted after it.
    return Step(instance, id, {kTqSoundPlaying}, kTqSoundReady, [](emusound::Engine& e, SoundFile&) { e.Stop(); });
}

KEL_EXPORT std::int32_t TqSound_Restart(std::int32_t instance, std::int32_t id, std::int32_t)
{
    // Leaves the repeat setting alone, where TqSound_Start sets it anew.
    return Step(instance, id, {kTqSoundReady}, kTqSoundPlaying, [](emusound::Engine& e, SoundFile&) { e.Start(); });
}

KEL_EXPORT std::int32_t TqSound_Stop(std::int32_t instance, std::int32_t id, std::int32_t)
{
    // Also accepts a voice that has played to its end, which brings it back to ready without
    // closing it.
    return Step(instance, id, {kTqSoundPlaying, kTqSoundEnded}, kTqSoundReady,
                [](emusound::Engine& e, SoundFile&) { e.Stop(); });
}

// 4 position, 5 length, 6 state (0 for a voice sound with no file yet), 1 tempo in percent; 13, 27 and
// 31 and the voice controls are accepted; 32 (an extended feature) is absent.
KEL_EXPORT std::int32_t TqSound_Control(std::int32_t instance, std::int32_t id, std::int32_t control,
                                        std::intptr_t parameter, std::int32_t)
{
    SoundLibrary& s = Sound();
    std::lock_guard guard(s.lock);
    // An unknown instance fails even for the state query.
    if (s.instances.count(instance) == 0) {
        return kSoundFailure;
    }
    if (control == 32) {
        return kSoundFailure;
    }
    SoundFile* file = FindFile(s, instance, id);
    if (!file) {
        // An id that belongs to another instance also counts as no file here.
        return control == 6 ? kTqSoundCreated : kSoundFailure;
    }
    emusound::Engine& engine = file->player->GetEngine();
    switch (control) {
    case 4:
        return static_cast<std::int32_t>(engine.PositionMs());
    case 5:
        return static_cast<std::int32_t>(engine.LengthMs());
    case 6:
        return file->state;
    case 1:
        // Only the low byte counts: 100 stays 100, while 306 becomes 50.
        engine.SetTempo(static_cast<int>(parameter & 0xFF));
        return 0;
    default:
        return 0;
    }
}
