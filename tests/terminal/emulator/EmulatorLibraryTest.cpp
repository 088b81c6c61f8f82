#include "core/KelPlayMode.h"
#include "platform/KelLibraryFolder.h"
#include "resources/strings/KelMessages.h"
#include "terminal/emulator/KelEmulatorController.h"
#include "terminal/emulator/KelEmulatorLibrary.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

namespace {

// Whether the file is mapped in the process right now (without loading it).
bool IsMapped(const std::string& path)
{
    // RTLD_NOLOAD makes dlopen return a handle only if the file is already resident, so asking
    // never maps it.
    void* h = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    // A successful open adds a reference even with RTLD_NOLOAD. Without this dlclose the module
    // would stay mapped after the library under test let go of it, and the checks for an unmapped
    // file would fail.
    if (h) {
        ::dlclose(h);
    }
    return h != nullptr;
}

class EmulatorLibraryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        registry->SetLibraryFolder(VOSK_TEST_LIBRARY_DIR);
        ::unsetenv("VOSK_EMU_BOARD_TYPE");
    }
    // The environment belongs to the whole process, so a board type left set here would reach the
    // tests that run later.
    void TearDown() override { ::unsetenv("VOSK_EMU_BOARD_TYPE"); }

    KelRegistryOverlay registry;
};

TEST_F(EmulatorLibraryTest, NamesAreTheNinetyEightInOrderWithoutRepeats)
{
    const auto& names = KelEmulatorLibrary::EntryPointNames();
    // An ASSERT, because the fixed indexes below would read out of range on a shorter table.
    ASSERT_EQ(names.size(), 98u);
    EXPECT_STREQ(names.front(), "Tqpi_EmuInitialize");
    EXPECT_STREQ(names[7], "Tqpi_Initialize");
    EXPECT_STREQ(names[20], "Tqpi_Melody_Load");
    EXPECT_STREQ(names.back(), "Tqpi_Rec_Stop");
    // The copies in std::string make the set compare the text; as C strings it would compare
    // addresses and miss equal names.
    std::set<std::string> unique(names.begin(), names.end());
    EXPECT_EQ(unique.size(), names.size());
}

TEST_F(EmulatorLibraryTest, PlayModeChoosesTheLibraryFile)
{
    struct Case {
        std::int32_t playMode;
        const char* loaded;
        const char* notLoaded;
    };
    // The first two modes share one file. The third case expects that file to be gone again, which
    // holds only because the library object lives inside the loop and releases its module at the
    // end of each round.
    const Case cases[] = {
        {kKelPlayModeTq7Emulator, "T7_EmuRmw7", "T5_EmuTqpi30"},
        {kKelPlayModeBoard, "T7_EmuRmw7", "T5_EmuTqpi30"},
        {kKelPlayModeZu5Emulator, "T5_EmuTqpi30", "T7_EmuRmw7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.playMode);
        registry->SetPlayMode(c.playMode);
        KelEmulatorLibrary library;
        ASSERT_TRUE(library.LoadEmulator());
        EXPECT_TRUE(library.IsLoaded());
        EXPECT_TRUE(IsMapped(KelLibraryFolder::PathOf(c.loaded)));
        EXPECT_FALSE(IsMapped(KelLibraryFolder::PathOf(c.notLoaded)));
    }
}

TEST_F(EmulatorLibraryTest, LoadingAgainFreesTheFirstModuleAndResolvesAfresh)
{
    // No play mode is set before the first load, so the T7 file is what the overlay's initial
    // state selects.
    KelEmulatorLibrary library;
    ASSERT_TRUE(library.LoadEmulator());
    const std::string tq7 = KelLibraryFolder::PathOf("T7_EmuRmw7");
    EXPECT_TRUE(IsMapped(tq7));

    registry->SetPlayMode(kKelPlayModeZu5Emulator);
    ASSERT_TRUE(library.LoadEmulator());
    // If the second load overwrote the old handle instead of closing it, the leftover reference
    // would keep the T7 file mapped.
    EXPECT_FALSE(IsMapped(tq7)) << "the first module was not freed";
    EXPECT_EQ(library.ResolvedCount(), 98);

    // The same file twice: the table is resolved again, not left over.
    ASSERT_TRUE(library.LoadEmulator());
    EXPECT_TRUE(library.IsLoaded());
    // Slot 0 has to match a fresh lookup by name; an address kept from an earlier load could point
    // into a module that is no longer mapped.
    EXPECT_EQ(library.EntryPoint(0), library.Symbol("Tqpi_EmuInitialize"));

    library.Free();
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.ResolvedCount(), 0);
    EXPECT_FALSE(IsMapped(KelLibraryFolder::PathOf("T5_EmuTqpi30")));
}

// LoadEmulator tells whether the file opened, IsLoaded whether the whole table resolved. Here 97
// of 98 names are found, and the empty slot is index 97, the last name, Tqpi_Rec_Stop.
TEST_F(EmulatorLibraryTest, LibraryLackingOneEntryPointLoadsButIsNotLoaded)
{
    registry->SetLibraryFolder(VOSK_TEST_LACKING_LIBRARY_DIR);
    KelEmulatorLibrary library;
    ASSERT_TRUE(library.LoadEmulator());
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_EQ(library.ResolvedCount(), 97);
    EXPECT_EQ(library.EntryPoint(97), nullptr);
    // What is there still answers.
    EXPECT_EQ(library.Terminate(), 0);
}

// With no module behind them the forwarders have to return a negative value instead of calling
// through an empty slot.
TEST_F(EmulatorLibraryTest, MissingFileFailsAndForwardersAnswerFailure)
{
    registry->SetLibraryFolder("/nonexistent-vosk-library-folder");
    KelEmulatorLibrary library;
    EXPECT_FALSE(library.LoadEmulator());
    EXPECT_FALSE(library.IsLoaded());
    EXPECT_LT(library.Initialize(), 0);
    EXPECT_LT(library.DeviceControlEx(kTqpiDeviceType, 0, nullptr), 0);
    EXPECT_LT(library.MelodyStart(1), 0);
}

TEST_F(EmulatorLibraryTest, StandInHonoursTheStartCallsInOrder)
{
    KelEmulatorLibrary library;
    ASSERT_TRUE(library.LoadEmulator());
    // Only the first byte is 2; the initializer sets the rest of the record to zero.
    std::uint8_t record[kTqpiInitRecordSize] = {2};
    EXPECT_LT(library.Initialize(), 0) << "Initialize before EmuInitialize";
    EXPECT_LT(library.EmuInitialize(1, record, nullptr, nullptr, nullptr, 0), 0) << "display without callbacks";
    // The refused call above must leave no trace: the same record is accepted as soon as the first
    // argument is 0.
    ASSERT_EQ(library.EmuInitialize(0, record, nullptr, nullptr, nullptr, 0), 0);
    EXPECT_LT(library.DeviceControlEx(kTqpiDeviceType, 0, nullptr), 0) << "before Initialize";
    ASSERT_EQ(library.Initialize(), 0);
    EXPECT_EQ(library.DeviceControlEx(kTqpiDeviceType, 0, nullptr), kTqpiNoBoard);
    std::uint8_t levels[2] = {20, 20};
    std::int32_t value = 2;
    EXPECT_EQ(library.DeviceControlEx(kTqpiDeviceSetup, 0, nullptr), 0);
    // The count has to fit the command: two levels pass, while three, or none with a null pointer,
    // are refused.
    EXPECT_EQ(library.DeviceControlEx(kTqpiDeviceLevels, 2, levels), 0);
    EXPECT_LT(library.DeviceControlEx(kTqpiDeviceLevels, 3, levels), 0);
    EXPECT_LT(library.DeviceControlEx(kTqpiDeviceLevels, 0, nullptr), 0);
    EXPECT_EQ(library.DeviceControlEx(kTqpiDeviceMode18, 1, &value), 0);
    EXPECT_EQ(library.DeviceControlEx(kTqpiDeviceMode1A, 0, &value), 0);
    EXPECT_LT(library.DeviceControlEx(0x12345, 0, &value), 0);
    // Bytes that are no content do not load; a stream takes any bytes.
    EXPECT_LT(library.MelodyLoad(record, sizeof record, 0, 0), 0);
    const std::int32_t stream = library.StmLoad(record, sizeof record, 0);
    EXPECT_GT(stream, 0);
    EXPECT_EQ(library.StmUnload(stream), 0);
    EXPECT_EQ(library.Terminate(), 0);
    EXPECT_EQ(library.EmuTerminate(), 0);
    EXPECT_LT(library.DeviceControlEx(kTqpiDeviceType, 0, nullptr), 0) << "after Terminate";
}

TEST_F(EmulatorLibraryTest, StandInReportsABoardOnlyWhenTheSettingNamesOne)
{
    struct Case {
        const char* setting;
        std::int32_t deviceType;
    };
    const Case cases[] = {{nullptr, kTqpiNoBoard}, {"23", 23}, {"35", 35}, {"24", kTqpiNoBoard},
                          {"23x", kTqpiNoBoard}, {"", kTqpiNoBoard}};
    // The setting must be in place before the query. "23" and "35" come back as numbers, while
    // "24" and "23x" give kTqpiNoBoard, so a number with trailing text is not cut down to 23.
    // Having no board is no error: the player is initialized all the same and shows no message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting ? c.setting : "(unset)");
        if (c.setting) {
            ::setenv("VOSK_EMU_BOARD_TYPE", c.setting, 1);
        } else {
            ::unsetenv("VOSK_EMU_BOARD_TYPE");
        }
        registry->SetPlayMode(kKelPlayModeBoard);
        KelMessageRecorder messages;
        KelEmulatorLibrary library;
        // The player gets the address of a local object. Declared after the library, it is
        // destroyed before it, so the pointer stays valid for the player's whole life.
        KelPlayer player(&library);
        EXPECT_EQ(player.QueryDeviceType(), c.deviceType);
        EXPECT_TRUE(player.IsInitialized());
        EXPECT_TRUE(messages.Ids().empty());
    }
}

TEST_F(EmulatorLibraryTest, PlayerWithoutItsLibraryShowsTheMissingLibraryMessage)
{
    registry->SetLibraryFolder("/nonexistent-vosk-library-folder");
    KelMessageRecorder messages;
    KelEmulatorLibrary library;
    KelPlayer player(&library);
    EXPECT_EQ(player.QueryDeviceType(), -1);
    EXPECT_FALSE(player.IsInitialized());
    // The comparison with a one-element list also proves that the message appears once, not once
    // per failed step.
    ASSERT_EQ(messages.Ids(), std::vector<std::uint32_t>{33074});
    EXPECT_EQ(messages.Messages()[0].icon, KelMsgIcon::Error);
}

TEST_F(EmulatorLibraryTest, PlayerTerminateFreesTheLibrary)
{
    KelMessageRecorder messages;
    KelEmulatorLibrary library;
    {
        // The inner block ends the player's life before the messages are checked, so one shown by
        // its destructor after an explicit Terminate would be caught too.
        KelPlayer player(&library);
        player.QueryDeviceType();
        ASSERT_TRUE(player.IsInitialized());
        EXPECT_TRUE(library.IsLoaded());
        player.Terminate();
        EXPECT_FALSE(player.IsInitialized());
        EXPECT_FALSE(library.IsLoaded());
    }
    EXPECT_TRUE(messages.Ids().empty());
}

TEST(PlayerRecord, WithoutAScreenTheRecordHoldsTheFallbackSizes)
{
    KelRegistryOverlay registry;
    registry->SetPlayMode(kKelPlayModeBoard);
    KelPlayer player;
    const auto r = player.BuildInitRecord();
    // The record is already built, so the mode can be changed back without affecting the checks
    // below.
    registry->SetPlayMode(kKelPlayModeTq7Emulator);
    // Reads the record as little-endian bytes whatever the host's order. 32000 is 0x7D00, so
    // offset 4 holds 0x00 and offset 5 holds 0x7D: 0 | (125 << 8) = 32000.
    auto u16 = [&](std::size_t at) { return r[at] | (r[at + 1] << 8); };
    auto u32 = [&](std::size_t at) { return u16(at) | (u16(at + 2) << 16); };
    EXPECT_EQ(u32(0), 2);
    EXPECT_EQ(u32(4), 32000);
    EXPECT_EQ(r[8], 2) << "board mode";
    EXPECT_EQ(u32(16), 15);
    EXPECT_EQ(u32(24), 1);
    // Eight 16-bit fields in a row, at offsets 28 to 42.
    for (std::size_t at = 28; at <= 42; at += 2) {
        EXPECT_EQ(u16(at), 120) << at;
    }
    // Four pairs of 16-bit fields, each pair four bytes long, at offsets 44 to 59.
    for (std::size_t at = 44; at <= 56; at += 4) {
        EXPECT_EQ(u16(at), 12) << at;
        EXPECT_EQ(u16(at + 2), 13) << at;
    }
    EXPECT_EQ(u32(60), 0);
    EXPECT_EQ(r[68], 0);
}

TEST(OsVersionFlag, VersionsMapToTheirBits)
{
    struct Case {
        std::uint32_t platform, major, minor;
        int flag;
    };
    // The platform is looked at first, then the version: 4.0 gives 1 on platform 1 but 16 on
    // platform 2. Version 10.0 shares the flag of 5.1, so newer versions keep the highest bit, and
    // the unknown platform 3 falls back to 1.
    const Case cases[] = {{0, 3, 1, 8},  {1, 4, 0, 1},  {1, 4, 10, 2}, {1, 4, 90, 4}, {2, 4, 0, 16},
                          {2, 3, 51, 16}, {2, 5, 0, 32}, {2, 5, 1, 64}, {2, 10, 0, 64}, {3, 5, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.platform << " " << c.major << "." << c.minor);
        EXPECT_EQ(KelOsVersionFlagOf(c.platform, c.major, c.minor), c.flag);
    }
    EXPECT_EQ(GetOsVersionFlag(), 1);
}

TEST(EmulatorController, TimeCodeThreadRunsFromConstructionAndIsJoinedAtTheEnd)
{
    KelEmulatorController controller;
    EXPECT_TRUE(controller.GetTimeCode().IsThreadRunning());
    EXPECT_EQ(controller.GetTimeCode().GetRunState(), KelMtcOutput::RunState::Idle);
    // End returns only after the thread is joined, so the two checks after it need no waiting.
    controller.GetTimeCode().End();
    EXPECT_FALSE(controller.GetTimeCode().IsThreadRunning());
    EXPECT_EQ(controller.GetTimeCode().GetRunState(), KelMtcOutput::RunState::End);
}

} // namespace
