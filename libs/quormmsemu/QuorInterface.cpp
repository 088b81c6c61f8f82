/*
 * Carries the host's calls to one worker thread and brings its answers back. Command takes
 * m_interface; CommandLocked copies the record into m_record and sets m_commandEvent; WorkerMain
 * runs it against the player through Run, stores the result and sets m_doneEvent. SystemStart
 * builds the sound library, engine, player and worker, and SystemStop takes them down. Where both
 * locks are held, m_interface comes before m_pathLock, which guards the library names and the
 * engine pointer that OnLibraryThread reads.
 */
#include "libs/quormmsemu/QuorInterface.h"

#include "libs/quormmsemu/QuorPictograms.h"
#include "libs/quormmsemu/QuorPlayer.h"
#include "libs/quormmsemu/QuorSoundLibrary.h"
#include "libs/quormmsemu/engine/QuorAutoEvent.h"
#include "libs/quormmsemu/engine/QuorEngine.h"
#include "libs/quormmsemu/engine/QuorImageDecode.h"

#include <clocale>
#include <cstring>
#include <system_error>

namespace quormms {

namespace {

constexpr std::int32_t kEmuInfo = 0x05080006;

} // namespace

QuorInterface::QuorInterface(QuorTimeSource& time) : m_time(time) {}

QuorInterface::~QuorInterface()
{
    SystemStop();
}

bool QuorInterface::OnLibraryThread()
{
    if (std::this_thread::get_id() == m_workerId.load()) {
        return true;
    }
    // The engine exists from start to stop; a call before start never comes from its threads.
    std::lock_guard guard(m_pathLock);
    // m_pathLock keeps SystemStart and SystemStop from changing m_engine between the null test and
    // the call.
    return m_engine && m_engine->Threads().CurrentThreadKind() != kQuorOtherThread;
}

std::int32_t QuorInterface::SystemStart(const QuorMmsSystemParam* param, QuorMmsSizeCallback size,
                                        QuorMmsClearCallback clear, QuorMmsDrawCallback draw)
{
    // Tested before m_interface is locked: a host call may hold that lock while it waits for this
    // very thread, so locking first could hang both.
    if (OnLibraryThread()) {
        return -8;
    }
    std::lock_guard guard(m_interface);
    // A second start changes nothing: the first start's parameters and callbacks stay, even if the
    // new ones differ or param is null.
    if (m_started) {
        return 1;
    }
    auto sound = std::make_unique<QuorSoundLibrary>();
    std::string name;
    {
        std::lock_guard pathGuard(m_pathLock);
        name = m_libraryName;
    }
    // Until the checks have passed only locals are touched, so a refused start leaves the object
    // as it was. A sound library that does not bind gives -1 even when param is bad as well.
    if (sound->Bind(QuorSoundLibraryPath(name)) != 0) {
        return -1;
    }
    if (param == nullptr || !QuorMmsCheckSystemParam(*param)) {
        return -2;
    }
    m_param = *param;
    if (m_param.terminalType == 0x10001) {
        m_param.terminalType = 1;
    }
    m_quit = false;
    m_initialised = false;
    m_size = size;
    m_clear = clear;
    m_draw = draw;
    auto engine = std::make_unique<QuorEngine>(m_time);
    QuorPresenter presenter;
    presenter.user = this;
    presenter.draw = [](void* user, void* host, std::int32_t pw, std::int32_t ph, const std::int16_t* source,
                        const std::int16_t* destination, const std::uint16_t* pixels, std::int32_t fw,
                        std::int32_t fh) {
        auto* self = static_cast<QuorInterface*>(user);
        if (self->m_draw) {
            self->m_draw(host, pw, ph, source, destination, pixels, fw, fh);
        }
    };
    presenter.clear = [](void* user, void* host, std::int32_t pw, std::int32_t ph, const std::int16_t* source,
                         const std::int16_t* destination) {
        auto* self = static_cast<QuorInterface*>(user);
        if (self->m_clear) {
            self->m_clear(host, pw, ph, source, destination);
        }
    };
    engine->SetPresenter(presenter);
    engine->SetGlyphs(m_systemFont.Binding());
    engine->SetImageDecoder({&ProbeImage, &DecodeImageJob});
    QuorPlayerHost host;
    host.user = this;
    host.size = [](void* user, std::int16_t w, std::int16_t h, std::int16_t* ow, std::int16_t* oh) {
        auto* self = static_cast<QuorInterface*>(user);
        if (self->m_size) {
            self->m_size(0, w, h, ow, oh);
        }
    };
    // The player is built on references to the engine and sound objects. Moving the unique_ptrs
    // below passes on ownership only, so the objects keep their addresses.
    auto player = std::make_unique<QuorPlayer>(*engine, *sound, host);
    player->SetStartParam(m_param);
    engine->SetPictograms(player->Pictograms().Binding());
    m_commandEvent = std::make_unique<QuorAutoEvent>(m_time);
    m_doneEvent = std::make_unique<QuorAutoEvent>(m_time);
    {
        std::lock_guard pathGuard(m_pathLock);
        m_sound = std::move(sound);
        m_engine = std::move(engine);
    }
    m_player = std::move(player);
    try {
        m_worker = std::thread([this] { WorkerMain(); });
    } catch (const std::system_error&) {
        m_player.reset();
        std::lock_guard pathGuard(m_pathLock);
        m_engine.reset();
        m_sound.reset();
        return -1;
    }
    // m_interface is still held here, so no command reaches the worker before its id is stored.
    m_workerId.store(m_worker.get_id());
    m_started = true;
    std::setlocale(LC_ALL, "");
    return 1;
}

std::int32_t QuorInterface::SystemStop()
{
    if (OnLibraryThread()) {
        return -8;
    }
    {
        // The lock is released after this test because Command locks the same non-recursive mutex.
        std::lock_guard guard(m_interface);
        if (!m_started) {
            return 0;
        }
    }
    QuorCommandRecord terminate;
    terminate.code = QuorCommandCode::Terminate;
    // The answer is ignored: without a prior Initialize, Terminate is refused with -1 and the
    // shutdown goes on.
    Command(terminate);
    std::lock_guard guard(m_interface);
    m_started = false;
    if (m_worker.joinable()) {
        // m_quit must be set before the event, since the worker tests it on waking; without the
        // wake-up, join would not return.
        m_quit = true;
        m_record.code = QuorCommandCode::None;
        m_commandEvent->Set();
        m_worker.join();
    }
    m_workerId.store(std::thread::id());
    // The engine's pictogram binding was taken from the player, so it is cleared before the player
    // is destroyed.
    m_engine->SetPictograms(QuorPictogramBinding{});
    m_player.reset();
    m_commandEvent.reset();
    m_doneEvent.reset();
    QuorReleasePictograms();
    m_quit = false;
    m_initialised = false;
    m_size = nullptr;
    m_clear = nullptr;
    m_draw = nullptr;
    std::lock_guard pathGuard(m_pathLock);
    m_engine.reset();
    m_sound.reset();
    return 0;
}

void QuorInterface::WorkerMain()
{
    for (;;) {
        m_commandEvent->Wait(-1);
        if (m_quit) {
            return;
        }
        if (m_record.code == QuorCommandCode::None) {
            continue;
        }
        const std::int32_t result = Run(m_record);
        if (m_record.code != QuorCommandCode::Control) {
            m_record.result = result;
        } else {
            m_record.controlResult = result;
        }
        // Cleared before the event is set: afterwards the caller may return and the next command
        // may fill m_record, and a late clear would wipe its code.
        m_record.code = QuorCommandCode::None;
        m_doneEvent->Set();
    }
}

std::int32_t QuorInterface::Run(QuorCommandRecord& r)
{
    QuorPlayer& p = *m_player;
    // Narrows a pointer-wide argument to 32 bits. Control's third argument bypasses this so that
    // all its bits reach the player.
    const auto a = [&](int i) { return static_cast<std::int32_t>(r.args[i]); };
    switch (r.code) {
    case QuorCommandCode::Load:
        return p.Load(r.pointer, a(0), a(1) & 0xFF);
    case QuorCommandCode::Unload:
        return p.Unload(a(0));
    case QuorCommandCode::OpenArgInit:
        std::memset(const_cast<void*>(r.pointer), 0, sizeof(QuorMmsOpenArg));
        return 0;
    case QuorCommandCode::Open:
        return p.Open(a(0), static_cast<const QuorMmsOpenArg*>(r.pointer));
    case QuorCommandCode::Close:
        return p.Close(a(0));
    case QuorCommandCode::Standby:
        return p.Standby(a(0), a(1), a(2));
    case QuorCommandCode::Seek:
        return p.Seek(a(0), a(1));
    case QuorCommandCode::Start:
        return p.Start(a(0));
    case QuorCommandCode::Stop:
        return p.Stop(a(0));
    case QuorCommandCode::WaitReady:
        return p.WaitReady(a(0), a(1));
    case QuorCommandCode::Control:
        return p.Control(a(0), a(1), r.args[2], r.fromLibraryThread);
    case QuorCommandCode::DeviceControl:
        return p.DeviceControl(a(0) & 0xFF, a(1) & 0xFF, a(2) & 0xFF, a(3) & 0xFF);
    case QuorCommandCode::DeviceControlEx:
        return p.DeviceControlEx(a(0), a(1), a(2));
    case QuorCommandCode::Initialize: {
        const std::int32_t result = p.Initialize();
        std::this_thread::yield();
        return result;
    }
    case QuorCommandCode::Lock:
        p.LockSound();
        return 0;
    case QuorCommandCode::Unlock:
        p.UnlockSound();
        return 0;
    case QuorCommandCode::Terminate:
        return p.Terminate();
    case QuorCommandCode::None:
        break;
    }
    return -1;
}

std::int32_t QuorInterface::Command(QuorCommandRecord record)
{
    const bool query = record.code == QuorCommandCode::Control &&
                       !QuorPlayer::ControlEntersCommand(static_cast<std::int32_t>(record.args[1]));
    std::unique_lock guard(m_interface, std::defer_lock);
    record.fromLibraryThread = OnLibraryThread();
    if (record.fromLibraryThread) {
        // A callback on one of the library's own threads must never wait on that thread.
        if (!query || !guard.try_lock()) {
            return -8;
        }
    } else {
        guard.lock();
    }
    return CommandLocked(record);
}

std::int32_t QuorInterface::CommandLocked(QuorCommandRecord& record)
{
    const bool initialise = record.code == QuorCommandCode::Initialize;
    // Initialize needs the uninitialised state, every other command the initialised one: Load
    // before Initialize gives -1, and so does a second Initialize before Terminate.
    if (!m_started || !m_worker.joinable() || (initialise ? m_initialised : !m_initialised)) {
        return -1;
    }
    m_record = record;
    m_record.result = kQuorResultNotAnswered;
    m_record.controlResult = kQuorResultNotAnswered;
    m_commandEvent->Set();
    m_doneEvent->Wait(-1);
    // The local record's code is tested because the worker has reset m_record.code to None by now.
    const std::int32_t result =
        record.code == QuorCommandCode::Control ? m_record.controlResult : m_record.result;
    if (initialise) {
        // Also after a refused Initialize: only Terminate makes a new one possible.
        m_initialised = true;
    } else if (record.code == QuorCommandCode::Terminate) {
        // Done whatever Terminate answered. JoinPlayback runs on the host's thread, as Command
        // refuses Terminate on the library's own threads.
        m_initialised = false;
        m_engine->JoinPlayback();
    } else if (record.code == QuorCommandCode::Open && result == 0) {
        // The text renderer follows the opened content's text code and language.
        std::int32_t language = -1, carrier = 0;
        if (QuorContentGetLanguagePair(*m_player->Slot(0).content, &language, &carrier) != 0) {
            language = -1;
        }
        m_systemFont.SetupWideFont(m_player->TextCode(), language);
    }
    return result;
}

std::int32_t QuorInterface::EmuGetInfo()
{
    if (OnLibraryThread()) {
        std::unique_lock guard(m_interface, std::try_to_lock);
        if (!guard.owns_lock()) {
            return -8;
        }
    }
    return kEmuInfo;
}

std::int32_t QuorInterface::EmuSetPath(const char* libraryName, const char* secondPath)
{
    std::unique_lock guard(m_interface, std::defer_lock);
    if (OnLibraryThread() && !guard.try_lock()) {
        return -8;
    }
    // The limit leaves 255 characters: a text of 256 is refused, and then neither name is stored.
    const auto tooLong = [](const char* text) { return text != nullptr && std::strlen(text) >= 256; };
    if (tooLong(libraryName) || tooLong(secondPath)) {
        return -1;
    }
    std::lock_guard pathGuard(m_pathLock);
    // SystemStart reads this name, so a change while the library is started counts only from the
    // next start.
    m_libraryName = libraryName ? libraryName : "";
    m_secondPath = secondPath ? secondPath : "";
    return 0;
}

} // namespace quormms
