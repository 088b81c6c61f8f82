#pragma once
// The stand-in library's one state: initialised or not, the host's start record and display callbacks,
// the engine with its image job worker, the played melody and the handles of checked data. Every call
// takes the library's lock for its whole length, so the host's threads may call at once; the engine's
// callbacks never take it.

#include "platform/emustub/EmuAacPreview.h"
#include "platform/emustub/EmuMelody.h"
#include "platform/emustub/EmuStartBlock.h"
#include "platform/emustub/TqpiApi.h"

#include "libs/quormmsemu/QuorPictograms.h"
#include "libs/quormmsemu/QuorSystemFont.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

namespace quormms {
class QuorEngine;
class QuorTimeSource;
} // namespace quormms

namespace emustub {

class EmuLibrary {
public:
    explicit EmuLibrary(quormms::QuorTimeSource& time);
    ~EmuLibrary();
    EmuLibrary(const EmuLibrary&) = delete;
    EmuLibrary& operator=(const EmuLibrary&) = delete;

    // The library as the exports see it, on the steady clock.
    static EmuLibrary& Instance();

    std::int32_t EmuInitialize(std::int32_t display, const void* record, TqpiSizeCallback size,
                               TqpiClearCallback clear, TqpiDrawCallback draw);
    std::int32_t EmuTerminate();
    std::int32_t Initialize();
    std::int32_t Terminate();
    std::int32_t DeviceControlEx(std::int32_t code, std::int32_t index, void* data);
    // Between Tqpi_Initialize and Tqpi_Terminate.
    bool IsInitialized();

    std::int32_t MelodyLoad(const void* data, std::int32_t size, std::int32_t kind);
    std::int32_t MelodyUnload(std::int32_t handle);
    std::int32_t MelodyOpenArgInit(TqpiOpenArg* record);
    std::int32_t MelodyOpen(std::int32_t handle, const TqpiOpenArg* record);
    std::int32_t MelodyClose(std::int32_t handle);
    std::int32_t MelodyStandby(std::int32_t handle, std::int32_t mode, std::int32_t position);
    std::int32_t MelodySeek(std::int32_t handle, std::int32_t ms);
    std::int32_t MelodyStart(std::int32_t handle);
    std::int32_t MelodyStop(std::int32_t handle);
    std::int32_t MelodyWaitReady(std::int32_t handle, std::int32_t timeoutMs);
    std::int32_t MelodyControl(std::int32_t handle, std::int32_t code, void* data);

    // The handle of the played melody (checked data get others, an AAC preview its own).
    static constexpr std::int32_t kPlayedHandle = 1;
    static constexpr std::int32_t kAacPreviewHandle = 0x0AAC0011;

private:
    // The played melody of that handle, or null (answer negative).
    EmuMelody* Played(std::int32_t handle);
    // The AAC preview of that handle, or null: melody calls on it go there.
    EmuAacPreview* Preview(std::int32_t handle);
    void DropMelodies();
    // The played melody's text code chooses the pictogram set and the system faces.
    void TakeTextSettings(const quormms::QuorContent& content);

    std::mutex m_lock;
    quormms::QuorSystemFont m_font;
    quormms::QuorPictogramBank m_pictograms;
    std::unique_ptr<quormms::QuorEngine> m_engine;
    bool m_emuInitialized = false;
    bool m_initialized = false;
    EmuStartBlock m_block;
    EmuDisplayCallbacks m_display;
    std::unique_ptr<EmuMelody> m_melody;
    std::unique_ptr<EmuAacPreview> m_preview;
    std::set<std::int32_t> m_checked;
    std::int32_t m_nextChecked = kPlayedHandle + 1;
};

} // namespace emustub
