// The 21 exports, over the one interface of the process (the library serves one host at a time).
#include "libs/quormmsemu/QuorInterface.h"
#include "libs/quormmsemu/QuorMms.h"
#include "libs/quormmsemu/engine/QuorTimeSource.h"

using quormms::QuorCommandCode;

namespace {

// The instance is built on the first export call, whichever that is. Its destructor runs
// SystemStop at process exit, so a worker the host left running is joined there.
quormms::QuorInterface& Interface()
{
    static quormms::QuorInterface instance(quormms::QuorSteadyTime());
    return instance;
}

// Waits until the worker has answered, unless Command refuses first: -8 on a library thread, -1
// when the command does not fit the current state.
std::int32_t Send(QuorCommandCode code, const void* pointer = nullptr, std::intptr_t a0 = 0,
                  std::intptr_t a1 = 0, std::intptr_t a2 = 0, std::intptr_t a3 = 0)
{
    return Interface().Command(quormms::QuorMakeCommand(code, pointer, a0, a1, a2, a3));
}

} // namespace

extern "C" {

// Runs on the calling thread, not through Send, because the worker does not exist yet. Answers 1
// also when the library was already started.
int32_t winQuorMms_SystemStart(const QuorMmsSystemParam* param, QuorMmsSizeCallback sizeCallback,
                               QuorMmsClearCallback clearCallback, QuorMmsDrawCallback drawCallback)
{
    return Interface().SystemStart(param, sizeCallback, clearCallback, drawCallback);
}

int32_t winQuorMms_SystemStop(void)
{
    return Interface().SystemStop();
}

int32_t QuorMms_Initialize(void)
{
    return Send(QuorCommandCode::Initialize);
}

int32_t QuorMms_Load(const void* data, int32_t size, int32_t flags)
{
    return Send(QuorCommandCode::Load, data, size, flags);
}

int32_t QuorMms_Unload(int32_t handle)
{
    return Send(QuorCommandCode::Unload, nullptr, handle);
}

void QuorMms_OpenArgInit(QuorMmsOpenArg* arg)
{
    // Run clears the block without a null test, so null must stop here. The clearing is itself a
    // command and leaves the block untouched outside Initialize and Terminate.
    if (arg != nullptr) {
        Send(QuorCommandCode::OpenArgInit, arg);
    }
}

int32_t QuorMms_Open(int32_t handle, QuorMmsOpenArg* arg)
{
    return Send(QuorCommandCode::Open, arg, handle);
}

int32_t QuorMms_Close(int32_t handle)
{
    return Send(QuorCommandCode::Close, nullptr, handle);
}

int32_t QuorMms_Standby(int32_t handle, int32_t repeat, int32_t start)
{
    return Send(QuorCommandCode::Standby, nullptr, handle, repeat, start);
}

int32_t QuorMms_Seek(int32_t handle, int32_t position)
{
    return Send(QuorCommandCode::Seek, nullptr, handle, position);
}

int32_t QuorMms_Start(int32_t handle)
{
    return Send(QuorCommandCode::Start, nullptr, handle);
}

int32_t QuorMms_Stop(int32_t handle)
{
    return Send(QuorCommandCode::Stop, nullptr, handle);
}

// The wait takes place on the worker with the interface lock held, so commands from other host
// threads queue up until it ends.
int32_t QuorMms_WaitReady(int32_t handle, int32_t timeout)
{
    return Send(QuorCommandCode::WaitReady, nullptr, handle, timeout);
}

int32_t QuorMms_Control(int32_t handle, int32_t code, intptr_t parameter)
{
    return Send(QuorCommandCode::Control, nullptr, handle, code, parameter);
}

// Run keeps the low byte of each of the four values, so 0x1FF arrives as 0xFF; DeviceControlEx
// passes its values whole.
int32_t QuorMms_DeviceControl(int32_t code, int32_t p1, int32_t p2, int32_t p3)
{
    return Send(QuorCommandCode::DeviceControl, nullptr, code, p1, p2, p3);
}

int32_t QuorMms_DeviceControlEx(int32_t code, int32_t p1, int32_t p2)
{
    return Send(QuorCommandCode::DeviceControlEx, nullptr, code, p1, p2);
}

// A refusal goes unseen, as the answer is dropped. The interface lock is released on return, so
// other commands still run between Lock and Unlock.
void QuorMms_LockTqSoundApi(void)
{
    Send(QuorCommandCode::Lock);
}

void QuorMms_UnlockTqSoundApi(void)
{
    Send(QuorCommandCode::Unlock);
}

int32_t QuorMms_Terminate(void)
{
    return Send(QuorCommandCode::Terminate);
}

int32_t QuorMms_EmuGetInfo(void)
{
    return Interface().EmuGetInfo();
}

int32_t QuorMms_EmuSetPath(int32_t, const char* libraryName, const char* secondPath)
{
    return Interface().EmuSetPath(libraryName, secondPath);
}

} // extern "C"
