/*
 * Answers the host's calls by checking the state and the handle, then passing the call on to the
 * one played melody or the one AAC preview. EmuInitialize must come before Initialize, which
 * starts the engine's job worker, and MelodyLoad gives out handles only after both. Preview and
 * Played turn a handle back into its object, and a handle that neither knows is refused with a
 * negative answer. Both terminate calls drop the melodies first and stop the worker afterwards.
 */
#include "platform/emustub/EmuLibrary.h"

#include "libs/quormmsemu/engine/QuorEngine.h"
#include "libs/quormmsemu/engine/QuorImageDecode.h"
#include "libs/quormmsemu/engine/QuorTimeSource.h"

#include <cstdlib>
#include <cstring>

namespace emustub {

namespace {

constexpr std::int32_t kFailure = -1;

// Reads the environment on each query and wants an exact match: "23" selects the first type, while
// "023" counts as no board.
std::int32_t BoardType()
{
    // A playback board is never present unless the environment names one of the two board types, so
    // that board mode can be tried.
    const char* text = std::getenv("VOSK_EMU_BOARD_TYPE");
    if (text && std::strcmp(text, "23") == 0) {
        return kTqpiBoardType23;
    }
    if (text && std::strcmp(text, "35") == 0) {
        return kTqpiBoardType35;
    }
    return kTqpiNoBoard;
}

} // namespace

EmuLibrary::EmuLibrary(quormms::QuorTimeSource& time) : m_engine(std::make_unique<quormms::QuorEngine>(time))
{
    m_engine->SetImageDecoder({&quormms::ProbeImage, &quormms::DecodeImageJob});
    // The font and the pictograms are declared before m_engine, so they are built before it and
    // destroyed after it.
    m_engine->SetGlyphs(m_font.Binding());
    m_engine->SetPictograms(m_pictograms.Binding());
}

EmuLibrary::~EmuLibrary()
{
    std::lock_guard guard(m_lock);
    // The played melody was built on a reference to the engine, so it goes while the engine still
    // stands.
    DropMelodies();
    m_engine->StopJobWorker();
}

EmuLibrary& EmuLibrary::Instance()
{
    // Built on the first call; the language makes that first call happen once even when several
    // threads arrive together.
    static EmuLibrary library(quormms::QuorSteadyTime());
    return library;
}

// Callers hold m_lock. Resetting the preview stops its clock thread and waits for it.
// m_nextChecked is left alone, so the handles of checked data go on counting after a restart
// instead of beginning at 2 again.
void EmuLibrary::DropMelodies()
{
    m_preview.reset();
    m_melody.reset();
    m_checked.clear();
    m_pictograms.Release();
}

// Callers hold m_lock and have read the start block, whose terminal type gives the class expected
// of the content.
void EmuLibrary::TakeTextSettings(const quormms::QuorContent& content)
{
    quormms::QuorPictogramInputs inputs;
    inputs.contentTextCode = content.textCodeType;
    inputs.contentClass = content.contentsClass;
    std::int32_t language = 0, carrier = 0;
    inputs.hasLanguagePair = quormms::QuorContentGetLanguagePair(content, &language, &carrier) == 0;
    inputs.carrier = carrier;
    inputs.expectedClass = quormms::QuorExpectedContentsClass(m_block.terminalType);
    m_pictograms.Load(content.textCodeType, inputs);
    // Without a language pair in the content the font gets -1 as its language, not the 0 that the
    // variable starts with.
    m_font.SetupWideFont(content.textCodeType, inputs.hasLanguagePair ? language : -1);
}

EmuAacPreview* EmuLibrary::Preview(std::int32_t handle)
{
    // Null sends most callers on to Played, which refuses this handle in turn because it accepts
    // only kPlayedHandle.
    return m_initialized && handle == kAacPreviewHandle ? m_preview.get() : nullptr;
}

EmuMelody* EmuLibrary::Played(std::int32_t handle)
{
    if (!m_initialized || handle != kPlayedHandle || !m_melody) {
        return nullptr;
    }
    return m_melody.get();
}

std::int32_t EmuLibrary::EmuInitialize(std::int32_t display, const void* record, TqpiSizeCallback size,
                                       TqpiClearCallback clear, TqpiDrawCallback draw)
{
    std::lock_guard guard(m_lock);
    EmuStartBlock block;
    // Display 0 needs no callbacks, while display 1 needs all three. The record is read into a
    // local block, so a refused call leaves the earlier block and callbacks in place.
    if (!EmuReadStartBlock(record, block) || (display != 0 && display != 1) ||
        (display == 1 && (!size || !clear || !draw))) {
        return kFailure;
    }
    m_block = block;
    // With display 0 any callbacks passed in are ignored and empty ones are stored.
    m_display = display == 1 ? EmuDisplayCallbacks{size, clear, draw} : EmuDisplayCallbacks{};
    m_emuInitialized = true;
    return 0;
}

std::int32_t EmuLibrary::EmuTerminate()
{
    std::lock_guard guard(m_lock);
    // Unlike Terminate, this also forgets the start record's acceptance and the display callbacks,
    // so EmuInitialize must be called again before Initialize.
    DropMelodies();
    m_engine->StopJobWorker();
    m_initialized = false;
    m_emuInitialized = false;
    m_display = {};
    return 0;
}

std::int32_t EmuLibrary::Initialize()
{
    std::lock_guard guard(m_lock);
    if (!m_emuInitialized) {
        return kFailure;
    }
    // The worker is started only on the way from uninitialised to initialised: a second Initialize
    // returns 0 without another start, and a failed start leaves the state as it was.
    if (!m_initialized && m_engine->StartJobWorker() != 0) {
        return kFailure;
    }
    m_initialized = true;
    return 0;
}

std::int32_t EmuLibrary::Terminate()
{
    std::lock_guard guard(m_lock);
    // m_emuInitialized, the start block and the display callbacks stay, so Initialize may follow
    // directly.
    DropMelodies();
    m_engine->StopJobWorker();
    m_initialized = false;
    return 0;
}

bool EmuLibrary::IsInitialized()
{
    std::lock_guard guard(m_lock);
    return m_initialized;
}

std::int32_t EmuLibrary::DeviceControlEx(std::int32_t code, std::int32_t index, void* data)
{
    std::lock_guard guard(m_lock);
    if (!m_initialized) {
        return kFailure;
    }
    switch (code) {
    case kTqpiDeviceType:
        return BoardType();
    // From here on the codes only check their arguments: data is neither read nor written, and a
    // valid index is answered with 0.
    case kTqpiDeviceSetup:
        return index == 0 ? 0 : kFailure;
    case kTqpiDeviceLevels:
        return (data && index >= 0 && index <= 2) ? 0 : kFailure;
    case kTqpiDeviceMode18:
    case kTqpiDeviceMode1A:
        return (data && (index == 0 || index == 1)) ? 0 : kFailure;
    default:
        return kFailure;
    }
}

std::int32_t EmuLibrary::MelodyLoad(const void* data, std::int32_t size, std::int32_t kind)
{
    std::lock_guard guard(m_lock);
    // A second preview while one is held does not enter here; it falls to the kind test below,
    // which accepts only the play and check kinds.
    if (m_initialized && kind == kEmuLoadAacPreview && !m_preview) {
        auto preview = std::make_unique<EmuAacPreview>();
        // Loaded before it is stored, so bytes that are refused leave no preview behind.
        if (preview->Load(data, size) != 0) {
            return kFailure;
        }
        m_preview = std::move(preview);
        return kAacPreviewHandle;
    }
    if (!m_initialized || !data || size <= 0 || (kind != kTqpiLoadPlay && kind != kTqpiLoadCheck)) {
        return kFailure;
    }
    if (kind == kTqpiLoadCheck) {
        // Checked data never become the played melody: parsed with the CRC, then let go.
        EmuMelody check(*m_engine, m_block, {});
        if (check.Load(data, size, true) != 0) {
            return kFailure;
        }
        const std::int32_t handle = m_nextChecked;
        // Handles run 2, 3 and so on. After 0x7FFFFFFF the count returns to 2, which keeps it
        // clear of negative values, of 0 and of the played melody's 1.
        m_nextChecked = m_nextChecked == 0x7FFFFFFF ? kPlayedHandle + 1 : m_nextChecked + 1;
        m_checked.insert(handle);
        return handle;
    }
    // One played melody at a time: the host must unload it before loading the next. Checked data
    // and the preview do not count here.
    if (m_melody) {
        return kFailure;
    }
    auto melody = std::make_unique<EmuMelody>(*m_engine, m_block, m_display);
    if (melody->Load(data, size, false) != 0) {
        return kFailure;
    }
    m_melody = std::move(melody);
    // Done only after a successful load, so refused data do not change the font or the pictograms.
    TakeTextSettings(m_melody->Content());
    return kPlayedHandle;
}

std::int32_t EmuLibrary::MelodyUnload(std::int32_t handle)
{
    std::lock_guard guard(m_lock);
    if (!m_initialized) {
        return kFailure;
    }
    // Checked data have no open state, so their handle can be given back at any time; a second
    // unload of the same handle is refused.
    if (m_checked.erase(handle) != 0) {
        return 0;
    }
    if (EmuAacPreview* preview = Preview(handle)) {
        // An opened, ready or playing preview must be closed first, which brings its status back
        // to loaded. The same rule holds for the played melody below.
        if (preview->Status() != kTqpiStatusLoaded) {
            return kFailure;
        }
        m_preview.reset();
        return 0;
    }
    EmuMelody* melody = Played(handle);
    if (!melody || melody->Status() != kTqpiStatusLoaded) {
        return kFailure;
    }
    m_melody.reset();
    // Gives back the set that TakeTextSettings loaded for this melody.
    m_pictograms.Release();
    return 0;
}

std::int32_t EmuLibrary::MelodyOpenArgInit(TqpiOpenArg* record)
{
    std::lock_guard guard(m_lock);
    if (!m_initialized || !record) {
        return kFailure;
    }
    *record = TqpiOpenArg{};
    return 0;
}

std::int32_t EmuLibrary::MelodyOpen(std::int32_t handle, const TqpiOpenArg* record)
{
    std::lock_guard guard(m_lock);
    if (EmuAacPreview* preview = Preview(handle)) {
        // A valid preview handle with a null record is refused here and does not go on to Played.
        return record ? preview->Open(*record) : kFailure;
    }
    EmuMelody* melody = Played(handle);
    return melody && record ? melody->Open(*record) : kFailure;
}

std::int32_t EmuLibrary::MelodyClose(std::int32_t handle)
{
    std::lock_guard guard(m_lock);
    if (EmuAacPreview* preview = Preview(handle)) {
        return preview->Close();
    }
    EmuMelody* melody = Played(handle);
    return melody ? melody->Close() : kFailure;
}

std::int32_t EmuLibrary::MelodyStandby(std::int32_t handle, std::int32_t mode, std::int32_t position)
{
    std::lock_guard guard(m_lock);
    if (EmuAacPreview* preview = Preview(handle)) {
        return preview->Standby(mode, position);
    }
    EmuMelody* melody = Played(handle);
    return melody ? melody->Standby(mode, position) : kFailure;
}

std::int32_t EmuLibrary::MelodySeek(std::int32_t handle, std::int32_t ms)
{
    std::lock_guard guard(m_lock);
    // Previews cannot seek: their handle is not looked up here, so Played returns null and the
    // call fails.
    EmuMelody* melody = Played(handle);
    return melody ? melody->Seek(ms) : kFailure;
}

std::int32_t EmuLibrary::MelodyStart(std::int32_t handle)
{
    std::lock_guard guard(m_lock);
    if (EmuAacPreview* preview = Preview(handle)) {
        return preview->Start();
    }
    EmuMelody* melody = Played(handle);
    return melody ? melody->Start() : kFailure;
}

std::int32_t EmuLibrary::MelodyStop(std::int32_t handle)
{
    std::lock_guard guard(m_lock);
    if (EmuAacPreview* preview = Preview(handle)) {
        return preview->Stop();
    }
    EmuMelody* melody = Played(handle);
    return melody ? melody->Stop() : kFailure;
}

std::int32_t EmuLibrary::MelodyWaitReady(std::int32_t handle, std::int32_t timeoutMs)
{
    std::lock_guard guard(m_lock);
    EmuMelody* melody = Played(handle);
    // The lock is held until WaitReady returns, so library calls from other threads wait behind
    // it. A preview handle is refused, as in MelodySeek.
    return melody ? melody->WaitReady(timeoutMs) : kFailure;
}

std::int32_t EmuLibrary::MelodyControl(std::int32_t handle, std::int32_t code, void* data)
{
    std::lock_guard guard(m_lock);
    if (EmuAacPreview* preview = Preview(handle)) {
        return preview->Control(code, data);
    }
    // Checked data answer the status query alone, always as loaded. Other codes on their handle
    // reach Played and fail there.
    if (m_initialized && code == kTqpiControlStatus && m_checked.count(handle) != 0) {
        return kTqpiStatusLoaded;
    }
    EmuMelody* melody = Played(handle);
    return melody ? melody->Control(code, data) : kFailure;
}

} // namespace emustub
