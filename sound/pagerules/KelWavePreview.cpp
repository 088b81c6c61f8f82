/*
 * Turns a registered audio item into a padded byte buffer with its format record and plays it as
 * the engine's one stream. Open has to succeed first; Play then closes the old stream, fills the
 * buffer, loads it and starts it, while Stop and Release undo this in stages. The end of a stream
 * arrives on the library's thread in a static callback, which reaches the engine through a global
 * pointer. g_targetLock guards that pointer and m_handleLock the stream handle, the two values
 * both threads touch.
 */
#include "sound/pagerules/KelWavePreview.h"

#include "sound/KelAacPreview.h"
#include "sound/KelAudioWaveTable.h"

#include <algorithm>

namespace {

constexpr std::size_t kHeaderSize = 3;
constexpr std::size_t kMinimumBuffer = 2048;

// The engine the library's stream callback reaches; the callback runs on the library's thread.
std::mutex g_targetLock;
KelWavePreviewEngine* g_target = nullptr;

} // namespace

bool KelPrepareWavePreview(const KelAudioWave& item, KelWavePreviewBuffer& out)
{
    const std::vector<std::uint8_t>& data = item.GetData();
    if (data.size() <= kHeaderSize) {
        return false;
    }
    KelWavePreviewFormat format;
    switch (item.GetBitsPerSample()) {
    case 4:
        format.formatCode = 1;
        break;
    case 8:
        format.formatCode = item.HasNoFormatFlags() ? 3 : 2;
        break;
    case 16:
        format.formatCode = 4;
        break;
    default:
        return false;
    }
    format.stereo = item.GetChannelCount() == 2 ? 1 : 0;
    format.rate = item.GetSamplingRate();
    const std::size_t length = data.size() - kHeaderSize;
    // The length is rounded up to even, with 2048 as the floor: 3001 bytes give a buffer of 3002,
    // 100 bytes one of 2048. dataLength keeps the unpadded count, so the zeros are not announced
    // as samples.
    out.bytes.assign(std::max(kMinimumBuffer, (length + 1) / 2 * 2), 0);
    std::copy(data.begin() + kHeaderSize, data.end(), out.bytes.begin());
    out.dataLength = static_cast<std::int32_t>(length);
    out.format = format;
    return true;
}

KelWavePreviewEngine::KelWavePreviewEngine(std::unique_ptr<KelWavePreviewLibrary> library, EndNotice notice)
    : m_library(std::move(library)), m_notice(std::move(notice))
{
}

KelWavePreviewEngine::~KelWavePreviewEngine()
{
    Release();
}

KelWavePreviewEngine::OpenResult KelWavePreviewEngine::Open(std::int32_t playMode)
{
    if (m_ready) {
        return OpenResult::Ready;
    }
    if (!m_library || !m_library->Load()) {
        return OpenResult::NoLibrary;
    }
    const auto record = KelAacPreviewInitRecord(playMode);
    // A failure from here on undoes just the steps already done, in reverse order, so a later Open
    // can start again from Load.
    if (m_library->EmuInitialize(record.data()) < 0) {
        m_library->Free();
        return OpenResult::EmulatorError;
    }
    if (m_library->Initialize() < 0) {
        m_library->EmuTerminate();
        m_library->Free();
        return OpenResult::EmulatorError;
    }
    m_library->DeviceControlEx(0x10000, 0, nullptr);
    for (int index : {2, 1, 0}) {
        std::uint8_t levels[2] = {20, 20};
        m_library->DeviceControlEx(0x10010, index, levels);
    }
    m_ready = true;
    std::lock_guard guard(g_targetLock);
    g_target = this;
    return OpenResult::Ready;
}

std::int32_t KelWavePreviewEngine::GetHandle() const
{
    std::lock_guard guard(m_handleLock);
    return m_handle;
}

std::int32_t KelWavePreviewEngine::Status()
{
    const std::int32_t handle = GetHandle();
    return m_ready && handle > 0 ? m_library->StmControl(handle, kControlStatus, nullptr) : 0;
}

bool KelWavePreviewEngine::Play(const KelAudioWave& item, int volume)
{
    if (!m_ready) {
        return false;
    }
    // The old stream was loaded from m_buffer, so it has to be closed before the next line's call
    // overwrites those bytes.
    Stop();
    if (!KelPrepareWavePreview(item, m_buffer)) {
        return false;
    }
    const std::int32_t handle =
        m_library->StmLoad(m_buffer.bytes.data(), static_cast<std::int32_t>(m_buffer.bytes.size()), 0);
    if (handle <= 0) {
        return false;
    }
    {
        // The handle is stored before the stream starts, so an end reported right after the start
        // already finds it.
        std::lock_guard guard(m_handleLock);
        m_handle = handle;
    }
    std::int32_t format[3] = {m_buffer.format.formatCode, m_buffer.format.stereo, m_buffer.format.rate};
    m_library->StmControl(handle, kControlFormat, format);
    m_library->StmOpen(handle, nullptr, &KelWavePreviewEngine::StreamCallback);
    std::int32_t data[2] = {2, m_buffer.dataLength};
    m_library->StmControl(handle, kControlData, data);
    m_library->StmStandby(handle);
    std::int32_t level = std::clamp(volume, 0, 127);
    m_library->StmControl(handle, kControlVolume, &level);
    m_library->StmStart(handle);
    return IsPlaying();
}

void KelWavePreviewEngine::Stop()
{
    if (!m_ready) {
        return;
    }
    const std::int32_t handle = GetHandle();
    if (handle != 0 && Status() == kStatusPlaying) {
        m_library->StmStop(handle);
    }
    {
        // Clearing the handle before the close makes an end event that arrives during the close
        // find 0 and send no notice. The lock is dropped before the library calls, so the
        // callback's GetHandle cannot block on them.
        std::lock_guard guard(m_handleLock);
        m_handle = 0;
    }
    if (handle != 0) {
        m_library->StmClose(handle);
        m_library->StmUnload(handle);
    }
}

void KelWavePreviewEngine::Release()
{
    {
        // Taking this lock waits for a notice that is still running; afterwards the callback no
        // longer reaches this engine. The pointer is left alone when another engine has since
        // taken it over in Open.
        std::lock_guard guard(g_targetLock);
        if (g_target == this) {
            g_target = nullptr;
        }
    }
    if (m_ready) {
        const std::int32_t handle = GetHandle();
        {
            std::lock_guard guard(m_handleLock);
            m_handle = 0;
        }
        if (handle != 0) {
            m_library->StmClose(handle);
            m_library->StmUnload(handle);
        }
        m_library->Terminate();
        m_library->EmuTerminate();
        m_library->Free();
        m_ready = false;
    }
    m_buffer = {};
}

void KelWavePreviewEngine::StreamCallback(void*, std::int32_t event, std::int32_t)
{
    if (event != kEventEnd) {
        return;
    }
    // The lock stays held while the notice runs, so the engine cannot be released under it. For
    // the same reason the notice must not call Open or Release itself: the mutex is not recursive.
    std::lock_guard guard(g_targetLock);
    if (g_target != nullptr && g_target->m_notice) {
        const std::int32_t handle = g_target->GetHandle();
        if (handle != 0) {
            g_target->m_notice(handle);
        }
    }
}
