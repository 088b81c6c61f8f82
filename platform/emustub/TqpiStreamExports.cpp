// The stream calls of the "Tqpi_" interface, as the audio page's preview makes them: raw samples with
// their format given by control, played through the sound engine, status 4 while playing and event 2
// through the stream callback at the end.
#include "platform/emusound/EmuPlayer.h"
#include "platform/emustub/TqpiApi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#ifndef KEL_EXPORT
#define KEL_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

constexpr std::int32_t kStreamFailure = -1;
// The player's rate; the samples' own rate travels in the item that MakeItem builds.
constexpr int kStreamRate = 32000;

// The values equal the kTqpiStatus codes from loaded to playing, so the status control returns the
// state as it is.
enum StreamState { kStreamLoaded = 1, kStreamOpened = 2, kStreamReady = 3, kStreamPlaying = 4 };

// One loaded stream, guarded by Streams::lock. The player exists only from standby to close;
// format, length and volume outlive a close and serve the next open.
struct Stream {
    std::vector<std::uint8_t> bytes;
    std::int32_t formatCode = 0;
    bool stereo = false;
    // Stays 0 until the format control sets it, and MakeItem refuses 0, so the format must come
    // before standby.
    std::int32_t rate = 0;
    // 0 stands for all the loaded bytes.
    std::size_t dataLength = 0;
    // Kept here because the volume may be set before there is a player to take it.
    int volume = 127;
    int state = kStreamLoaded;
    void* context = nullptr;
    TqpiStreamCallback callback = nullptr;
    std::shared_ptr<emusound::Player> player;
};

struct Streams {
    std::mutex lock;
    std::map<int, Stream> streams;
    int next = 1;
};

Streams& StreamTable()
{
    static Streams table;
    return table;
}

// The lock must be held for the call and for as long as the pointer is used.
Stream* FindStream(Streams& t, int handle)
{
    const auto found = t.streams.find(handle);
    return found != t.streams.end() ? &found->second : nullptr;
}

// The wave item the engine reads: header byte, rate big-endian, samples.
bool MakeItem(const Stream& s, std::vector<std::uint8_t>& item)
{
    std::uint8_t header = 0;
    switch (s.formatCode) {
    case 1: header = 0x20; break;
    case 2: header = 0x11; break;
    case 3: header = 0x01; break;
    case 4: header = 0x03; break;
    default: return false;
    }
    // The item has two bytes for the rate, so a larger one cannot be written.
    if (s.rate <= 0 || s.rate > 0xFFFF) {
        return false;
    }
    // The top bit marks stereo: format 2 gives 0x11, or 0x91 in stereo.
    header |= s.stereo ? 0x80 : 0;
    const std::size_t length = std::min(s.dataLength ? s.dataLength : s.bytes.size(), s.bytes.size());
    // A rate of 32000 is 0x7D00 and is written as 0x7D, 0x00; the cast keeps the low byte.
    item.assign({header, static_cast<std::uint8_t>(s.rate >> 8), static_cast<std::uint8_t>(s.rate)});
    item.insert(item.end(), s.bytes.begin(), s.bytes.begin() + static_cast<std::ptrdiff_t>(length));
    return true;
}

void OnStreamEnd(int handle)
{
    Streams& t = StreamTable();
    TqpiStreamCallback callback = nullptr;
    void* context = nullptr;
    {
        std::lock_guard guard(t.lock);
        Stream* s = FindStream(t, handle);
        // An end that arrives after a stop, close or unload finds another state or no stream, and
        // is dropped.
        if (!s || s->state != kStreamPlaying) {
            return;
        }
        s->state = kStreamReady;
        callback = s->callback;
        context = s->context;
    }
    // The lock is free by now, so the callback may itself make stream calls.
    if (callback) {
        callback(context, kTqpiStreamEventEnd, 0);
    }
}

std::int32_t ReadWords(const void* data, std::int32_t* words, int count)
{
    if (!data) {
        return kStreamFailure;
    }
    // A copy needs no alignment of the caller's data, but the caller must supply all the words the
    // control code asks for.
    std::memcpy(words, data, sizeof(std::int32_t) * static_cast<std::size_t>(count));
    return 0;
}

} // namespace

KEL_EXPORT std::int32_t Tqpi_Stm_Load(const void* data, std::int32_t size, std::int32_t)
{
    if (!data || size <= 0) {
        return kStreamFailure;
    }
    Streams& t = StreamTable();
    std::lock_guard guard(t.lock);
    const int handle = t.next++;
    Stream& s = t.streams[handle];
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    // The stream owns a copy, so the caller may free its data after the load.
    s.bytes.assign(bytes, bytes + size);
    return handle;
}

KEL_EXPORT std::int32_t Tqpi_Stm_Unload(std::int32_t handle)
{
    Streams& t = StreamTable();
    std::lock_guard guard(t.lock);
    Stream* s = FindStream(t, handle);
    // In the loaded state there is no player, so the erase below cannot destroy one under the
    // lock.
    if (!s || s->state != kStreamLoaded) {
        return kStreamFailure;
    }
    t.streams.erase(handle);
    return 0;
}

KEL_EXPORT std::int32_t Tqpi_Stm_Open(std::int32_t handle, void* context, TqpiStreamCallback callback)
{
    Streams& t = StreamTable();
    std::lock_guard guard(t.lock);
    Stream* s = FindStream(t, handle);
    if (!s || s->state != kStreamLoaded) {
        return kStreamFailure;
    }
    s->context = context;
    s->callback = callback;
    s->state = kStreamOpened;
    return 0;
}

KEL_EXPORT std::int32_t Tqpi_Stm_Close(std::int32_t handle)
{
    Streams& t = StreamTable();
    std::shared_ptr<emusound::Player> player;
    {
        std::lock_guard guard(t.lock);
        Stream* s = FindStream(t, handle);
        if (!s || s->state == kStreamLoaded) {
            return kStreamFailure;
        }
        // Moved into a variable declared outside the guard's block, so it outlives the lock.
        player = std::move(s->player);
        s->callback = nullptr;
        s->state = kStreamLoaded;
    }
    return 0;  // the player goes here, outside the lock its watcher may wait for
}

KEL_EXPORT std::int32_t Tqpi_Stm_Control(std::int32_t handle, std::int32_t code, void* data)
{
    Streams& t = StreamTable();
    std::lock_guard guard(t.lock);
    Stream* s = FindStream(t, handle);
    if (!s) {
        return kStreamFailure;
    }
    std::int32_t words[3] = {};
    switch (code) {
    case kTqpiStreamFormat:
        // The null check comes first, so the words are judged only once they have been read.
        if (ReadWords(data, words, 3) < 0 || words[0] < 1 || words[0] > 4) {
            return kStreamFailure;
        }
        s->formatCode = words[0];
        s->stereo = words[1] != 0;
        s->rate = words[2];
        return 0;
    case kTqpiStreamData:
        if (ReadWords(data, words, 2) < 0 || words[1] < 0) {
            return kStreamFailure;
        }
        // Cut to what was loaded: a count of 5000 on 3000 bytes becomes 3000. It is used at the
        // next standby, not by a stream already prepared.
        s->dataLength = std::min(static_cast<std::size_t>(words[1]), s->bytes.size());
        return 0;
    case kTqpiVolume:
        if (ReadWords(data, words, 1) < 0) {
            return kStreamFailure;
        }
        s->volume = std::clamp(words[0], 0, 127);
        // A stream in standby or playing changes at once; otherwise standby hands the stored value
        // over.
        if (s->player) {
            s->player->GetEngine().SetVolume(s->volume);
        }
        return 0;
    case kTqpiStatus:
        return s->state;
    default:
        return kStreamFailure;
    }
}

KEL_EXPORT std::int32_t Tqpi_Stm_Standby(std::int32_t handle)
{
    Streams& t = StreamTable();
    std::lock_guard guard(t.lock);
    Stream* s = FindStream(t, handle);
    std::vector<std::uint8_t> item;
    // The item is built as part of the check, so a missing or unusable format fails here with the
    // state unchanged.
    if (!s || s->state != kStreamOpened || !MakeItem(*s, item)) {
        return kStreamFailure;
    }
    auto player = std::make_shared<emusound::Player>(kStreamRate, emusound::SinkKind::Auto);
    player->GetEngine().LoadWave(emusound::Bytes(item.data(), item.size()));
    player->GetEngine().SetVolume(s->volume);
    // Captures the handle and not the stream's address, so a late end is looked up afresh.
    player->SetEndHandler([handle] { OnStreamEnd(handle); });
    s->player = std::move(player);
    s->state = kStreamReady;
    return 0;
}

namespace {

// Start and stop: a step from one state to the other on the stream's engine.
template <typename Work>
std::int32_t StreamStep(std::int32_t handle, int from, int to, Work&& work)
{
    Streams& t = StreamTable();
    std::lock_guard guard(t.lock);
    Stream* s = FindStream(t, handle);
    if (!s || s->state != from || !s->player) {
        return kStreamFailure;
    }
    // Done under the same lock as the state change, so that OnStreamEnd cannot see the old state
    // after a very short play.
    work(s->player->GetEngine());
    s->state = to;
    return 0;
}

} // namespace

KEL_EXPORT std::int32_t Tqpi_Stm_Start(std::int32_t handle)
{
    return StreamStep(handle, kStreamReady, kStreamPlaying, [](emusound::Engine& e) { e.Start(); });
}

KEL_EXPORT std::int32_t Tqpi_Stm_Stop(std::int32_t handle)
{
    // Rewinds as well, so the next start plays from the beginning without another standby.
    return StreamStep(handle, kStreamPlaying, kStreamReady, [](emusound::Engine& e) {
        e.Stop();
        e.Seek(0);
    });
}
