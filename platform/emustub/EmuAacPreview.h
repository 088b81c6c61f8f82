#pragma once
// The stand-in's melody of kind 11: AAC bytes heard as a preview. The ADTS frames are decoded with the
// sound engine's AAC decoder for their length; the play then runs that long on the steady clock, silent
// (the sound engine takes QUOR content only), and ends with event 2 through the open record's callback.
// Status 1 loaded, 2 opened, 3 ready, 4 playing. Controls: 0x11110071 {mode, payload size} limits the
// bytes played, 0x11110034 the repeat, 0x1111002C the volume, 0x100006 the status.

#include "platform/emustub/TqpiApi.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace emustub {

inline constexpr std::int32_t kEmuLoadAacPreview = 11;
inline constexpr std::int32_t kEmuControlAacPayload = 0x11110071;

class EmuAacPreview {
public:
    EmuAacPreview() = default;
    ~EmuAacPreview();
    EmuAacPreview(const EmuAacPreview&) = delete;
    EmuAacPreview& operator=(const EmuAacPreview&) = delete;

    // 0, or negative when the bytes hold no AAC frame.
    std::int32_t Load(const void* data, std::int32_t size);
    std::int32_t Open(const TqpiOpenArg& arg);
    std::int32_t Standby(std::int32_t mode, std::int32_t position);
    std::int32_t Start();
    std::int32_t Stop();
    std::int32_t Close();
    std::int32_t Control(std::int32_t code, void* data);
    std::int32_t Status();
    std::int64_t LengthMs() const { return m_lengthMs; }

private:
    void Measure(std::size_t size);
    void Join();

    std::vector<std::uint8_t> m_bytes;
    std::int64_t m_lengthMs = 0;
    std::int32_t m_repeat = 1;
    std::int32_t m_volume = 100;

    std::mutex m_lock;
    std::condition_variable m_wake;
    std::int32_t m_status = 0;
    bool m_stop = false;
    TqpiEventCallback m_callback = nullptr;
    void* m_context = nullptr;
    std::thread m_clock;
};

} // namespace emustub
