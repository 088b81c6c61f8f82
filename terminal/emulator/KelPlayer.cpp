#include "terminal/emulator/KelPlayer.h"

#include "core/KelPlayMode.h"
#include "resources/strings/KelMessages.h"
#include "terminal/emulator/KelEmulatorLibrary.h"

namespace {

constexpr std::uint32_t kMsgEmulatorMissing = 33074;
constexpr std::uint32_t kMsgEmulatorInitFailed = 5010;

void Put16(KelPlayer::InitRecord& r, std::size_t at, std::uint32_t v)
{
    r[at] = static_cast<std::uint8_t>(v);
    r[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

void Put32(KelPlayer::InitRecord& r, std::size_t at, std::uint32_t v)
{
    Put16(r, at, v & 0xFFFF);
    Put16(r, at + 2, v >> 16);
}

std::uint32_t SamplingRate(int menu)
{
    switch (menu) {
    case 40418:
        return 44100;
    case 40419:
        return 48000;
    default:
        return 32000;
    }
}

} // namespace

KelPlayer::KelPlayer(KelEmulatorLibrary* library)
    : m_library(library ? *library : KelEmulatorLibrary::Global())
{
}

KelPlayer::~KelPlayer()
{
    Terminate();
}

KelPlayer::InitRecord KelPlayer::BuildInitRecord() const
{
    InitRecord r{};
    Put32(r, 0, 2);
    Put32(r, 4, SamplingRate(m_samplingMenu));
    r[8] = KelGetCurrentPlayMode() == kKelPlayModeBoard ? 2 : 129;
    Put32(r, 16, 15);
    // Without a screen: a Q-VGA terminal of 120 x 120 with 12 x 13 fonts.
    Put32(r, 24, 1);
    for (std::size_t at = 28; at <= 42; at += 2) {
        Put16(r, at, 120);
    }
    for (std::size_t at = 44; at <= 56; at += 4) {
        Put16(r, at, 12);
        Put16(r, at + 2, 13);
    }
    return r;
}

bool KelPlayer::Initialize()
{
    if (!m_library.LoadEmulator()) {
        KelMessageBoxId(kMsgEmulatorMissing, KelMsgIcon::Error);
        return false;
    }
    m_record = BuildInitRecord();
    m_initialized = true;
    // The display callbacks come with the emulator screen; until then the library runs without them.
    const std::int32_t display = 0;
    if (m_library.EmuInitialize(display, m_record.data(), nullptr, nullptr, nullptr, 0) < 0 ||
        m_library.Initialize() < 0) {
        Terminate();
        if (m_showErrors) {
            KelMessageBoxId(kMsgEmulatorInitFailed, KelMsgIcon::Error);
        }
        return false;
    }
    if (KelGetCurrentPlayMode() == kKelPlayModeBoard) {
        m_deviceType = m_library.DeviceControlEx(kTqpiDeviceType, 0, nullptr);
        if (m_deviceType < 0) {
            Terminate();
            return false;
        }
    }
    m_library.DeviceControlEx(kTqpiDeviceSetup, 0, nullptr);
    std::uint8_t levels[2] = {20, 20};
    for (std::int32_t index : {2, 1, 0}) {
        m_library.DeviceControlEx(kTqpiDeviceLevels, index, levels);
    }
    for (std::int32_t index : {0, 1}) {
        std::int32_t two = 2;
        std::int32_t zero = 0;
        m_library.DeviceControlEx(kTqpiDeviceMode18, index, &two);
        m_library.DeviceControlEx(kTqpiDeviceMode1A, index, &zero);
    }
    m_contentBuilt = false;
    m_started = false;
    m_paused = false;
    return true;
}

void KelPlayer::Terminate()
{
    if (m_melody >= 0) {
        m_library.MelodyUnload(m_melody);
        m_melody = -1;
    }
    if (m_initialized) {
        m_library.Terminate();
        m_library.EmuTerminate();
    }
    m_started = false;
    m_paused = false;
    m_initialized = false;
    m_library.Free();
}

std::int32_t KelPlayer::QueryDeviceType()
{
    if (m_initialized) {
        m_deviceType = m_library.DeviceControlEx(kTqpiDeviceType, 0, nullptr);
        return m_deviceType;
    }
    m_display = false;
    Initialize();
    return m_deviceType;
}
