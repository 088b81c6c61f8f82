// The controller's terminal entries over a conf folder of real *.cfg files: the rescan, the one emulator
// window at a time, the "Emulator" settings and "emuconf.tmp" (written whole, read with every size
// checked). The windows are fakes that record what the controller asks of them.
#include "core/KelArchive.h"
#include "resources/strings/KelMessages.h"
#include "terminal/emulator/KelEmulatorController.h"
#include "terminal/emulator/KelEmulatorListFile.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;

namespace {

// Runs the emulator controller against a temporary folder with real terminal files, while fakes
// replace its windows, window maker and settings store. The fakes write to one shared log and keep
// stored values in a map, so a test can check the order of calls and the exact bytes saved. The
// usual path is to write files, rescan, open a window and then look at the entries, the log or the
// store. The last tests leave the controller out and feed the list and settings codecs directly,
// with damaged input as well.
KelPlacementBytes PlacementWith(std::int32_t left)
{
    KelPlacementBytes p{};
    p[0] = 44;
    // The value goes in as four little-endian bytes from offset 28: 321 is stored as 0x41, 0x01,
    // 0, 0. The cast to unsigned makes the shift work on the plain bits of a negative value too.
    for (int i = 0; i < 4; ++i) {
        p[28 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(left) >> (8 * i));
    }
    return p;
}

class FakeWindow : public KelEmulatorWindow {
public:
    explicit FakeWindow(std::vector<std::string>& log) : m_log(log) {}
    bool IsShown() const override { return shown; }
    void ShowWindow(bool show) override { shown = show; }
    // Only records the call. The object stays alive in the maker, so tests can look at it
    // afterwards, and the controller is not called back; a test that needs OnWindowDestroyed calls
    // it itself.
    void DestroyWindow() override
    {
        m_log.push_back("destroy");
        destroyed = true;
    }
    void PostClose() override { m_log.push_back("close"); }
    bool IsMinimized() const override { return minimized; }
    void RestoreWindow() override { minimized = false; }
    KelPlacementBytes GetPlacement() const override { return placement; }
    std::int32_t GetSecondValue() const override { return second; }
    KelDibSurfaceOwner* GetScreenOwner() const override { return nullptr; }

    bool shown = true;
    bool minimized = false;
    bool destroyed = false;
    KelPlacementBytes placement = PlacementWith(7);
    std::int32_t second = 100;

private:
    std::vector<std::string>& m_log;
};

class FakeMaker : public KelEmulatorWindowMaker {
public:
    // The maker keeps ownership and hands out a plain pointer. Each window has its own allocation,
    // so that pointer stays valid when the vector grows.
    KelEmulatorWindow* MakeEmulatorWindow(KelEmulatorController&, KelTerminalEntry& entry, bool show) override
    {
        windows.push_back(std::make_unique<FakeWindow>(log));
        windows.back()->shown = show;
        log.push_back("make " + fs::path(entry.path).filename().string());
        return windows.back().get();
    }
    void SendStop() override { log.push_back("stop"); }

    // Needs at least one window made before, since back() on an empty vector is undefined.
    FakeWindow& Last() { return *windows.back(); }
    std::vector<std::unique_ptr<FakeWindow>> windows;
    std::vector<std::string> log;
};

class MapStore : public KelEmulatorSettingsStore {
public:
    bool ReadStruct(const std::string& section, const std::string& key, void* buffer,
                    std::size_t size) const override
    {
        const auto it = values.find(section + "/" + key);
        // A stored value of another size counts as missing, and the caller's buffer is left
        // untouched.
        if (it == values.end() || it->second.size() != size) {
            return false;
        }
        std::memcpy(buffer, it->second.data(), size);
        return true;
    }
    std::string ReadString(const std::string& section, const std::string& key) const override
    {
        const auto it = values.find(section + "/" + key);
        // A missing key and an empty value look the same to the caller.
        return it == values.end() ? std::string() : it->second;
    }
    void WriteStruct(const std::string& section, const std::string& key, const void* buffer,
                     std::size_t size) override
    {
        // The length is given explicitly, so zero bytes inside the block survive in the string.
        // Blocks and strings share one map under "section/key".
        values[section + "/" + key].assign(static_cast<const char*>(buffer), size);
    }
    void WriteString(const std::string& section, const std::string& key, const std::string& value) override
    {
        values[section + "/" + key] = value;
    }
    std::map<std::string, std::string> values;
};

class EntriesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(Conf());
        controller.SetEditionFolder(dir.Path(), 0);
        controller.SetWindowMaker(&maker);
        controller.SetSettingsStore(&store);
    }
    std::string Conf() const { return dir / "conf"; }
    std::string CfgPath(const std::string& name) const { return Conf() + "/" + name; }
    // Writes the file through the product's own config and archive classes, so a rescan parses the
    // real format. The width lets a test tell a rewritten file from the earlier one.
    void WriteTerminal(const std::string& file, const std::string& name, std::int32_t width = 120)
    {
        KelDisplayConfig c;
        c.SetName(name);
        c.SetDisplaySize({width, 160});
        KelArchive archive;
        c.Write(archive);
        archive.SaveFile(CfgPath(file));
    }
    void WriteList(const std::vector<KelEmulatorListRecord>& records)
    {
        // The list lies in the edition folder itself, one level above the terminal files in conf.
        const auto bytes = KelEncodeEmulatorList(records);
        KelTempDir::WriteBytes(dir / kKelEmulatorListFileName, std::string(bytes.begin(), bytes.end()));
    }

    // The order of these members matters. The controller is built from the folder's path, and as
    // the last member it is destroyed first, while the folder, maker and store it was given still
    // exist.
    KelTempDir dir;
    FakeMaker maker;
    MapStore store;
    KelEmulatorController controller{nullptr, dir.Path()};
};

TEST_F(EntriesFixture, RescanFindsCfgFilesInAnyCaseAndKeepsCaseDistinctPaths)
{
    // This pair needs a file system that tells case apart; elsewhere the second write would
    // replace the first file.
    WriteTerminal("a.cfg", "Alpha");
    WriteTerminal("A.cfg", "Upper");
    WriteTerminal("b.CFG", "Beta");
    KelTempDir::WriteBytes(CfgPath("notes.txt"), "x");
    // It has the right extension but does not parse as a terminal, so five files give only three
    // entries.
    KelTempDir::WriteBytes(CfgPath("broken.cfg"), "XXXX");
    controller.RescanTerminalFiles();
    ASSERT_EQ(controller.CountTerminals(), 3);
    EXPECT_EQ(controller.FindTerminalByFile(CfgPath("a.cfg"))->GetTerminalName(), "Alpha");
    EXPECT_EQ(controller.FindTerminalByFile(CfgPath("A.cfg"))->GetTerminalName(), "Upper");
    // The lookup compares the exact spelling: b.CFG exists, B.cfg does not.
    EXPECT_EQ(controller.FindTerminalByFile(CfgPath("B.cfg")), nullptr);
    EXPECT_TRUE(controller.FindTerminalByFile(CfgPath("b.CFG"))->seen);

    // A file rewritten in place is read again into its entry.
    WriteTerminal("a.cfg", "Alpha", 240);
    KelTerminalEntry* a = controller.FindTerminalByFile(CfgPath("a.cfg"));
    controller.RescanTerminalFiles();
    // The entry is updated in place and keeps its address, so pointers to it stay usable across a
    // rescan.
    EXPECT_EQ(controller.FindTerminalByFile(CfgPath("a.cfg")), a);
    EXPECT_EQ(a->config.GetDisplaySize().width, 240);
    // One that no longer reads keeps what it had.
    KelTempDir::WriteBytes(CfgPath("a.cfg"), "CDC");
    controller.RescanTerminalFiles();
    EXPECT_EQ(a->config.GetDisplaySize().width, 240);
}

TEST_F(EntriesFixture, AVanishedFileStopsPlayAndClosesItsWindow)
{
    WriteTerminal("a.cfg", "Alpha");
    WriteTerminal("b.cfg", "Beta");
    controller.RescanTerminalFiles();
    ASSERT_TRUE(controller.OpenEmulatorWindow(controller.GetTerminalAt(0), true));
    ASSERT_EQ(controller.CountOpenWindows(), 1);
    fs::remove(CfgPath("a.cfg"));
    // Drops the "make a.cfg" line, so that only the calls caused by the rescan are compared.
    maker.log.clear();
    controller.RescanTerminalFiles();
    // Playing is stopped before the window is told to close. The fake never reports its
    // destruction, yet the entry and its open window are gone once the rescan returns.
    EXPECT_EQ(maker.log, (std::vector<std::string>{"stop", "close"}));
    ASSERT_EQ(controller.CountTerminals(), 1);
    EXPECT_EQ(controller.GetTerminalAt(0)->GetTerminalName(), "Beta");
    EXPECT_EQ(controller.CountOpenWindows(), 0);
}

TEST_F(EntriesFixture, ANewFileTakesItsPlaceFromTheListFile)
{
    WriteTerminal("a.cfg", "Alpha");
    // This first scan happens before the list file is written, which makes a.cfg an already known
    // entry when the list appears.
    controller.RescanTerminalFiles();
    KelEmulatorListRecord kept{CfgPath("b.cfg"), PlacementWith(321), 3, 250};
    KelEmulatorListRecord otherCase{CfgPath("B.cfg"), PlacementWith(5), 2, 50};
    // The record that differs only in case comes first, so a search that ignored case would pick
    // zoom 2 instead of 3.
    WriteList({otherCase, kept});
    WriteTerminal("b.cfg", "Beta");
    controller.RescanTerminalFiles();
    const KelTerminalEntry* b = controller.FindTerminalByFile(CfgPath("b.cfg"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->placement, kept.placement);
    EXPECT_EQ(b->zoom, 3);
    EXPECT_EQ(b->secondValue, 250);
    // The old entry is not placed again.
    EXPECT_FALSE(controller.FindTerminalByFile(CfgPath("a.cfg"))->HasPlacement());
}

TEST_F(EntriesFixture, OneWindowAtATimeAndTheOpenToggles)
{
    WriteTerminal("a.cfg", "Alpha");
    WriteTerminal("b.cfg", "Beta");
    controller.RescanTerminalFiles();
    KelTerminalEntry* a = controller.GetTerminalAt(0);
    KelTerminalEntry* b = controller.GetTerminalAt(1);
    EXPECT_FALSE(controller.OpenEmulatorWindow(nullptr, true));

    KelMessageRecorder messages;
    controller.OpenEmulatorWindow(a, true);
    controller.OpenEmulatorWindow(b, true);
    // The second open is refused with one message, and the terminal asked for gets no window.
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25030});
    EXPECT_EQ(b->window, nullptr);

    // Opening the visible one closes it.
    controller.OpenEmulatorWindow(a, true);
    EXPECT_EQ(a->window, nullptr);
    EXPECT_TRUE(maker.windows[0]->destroyed);

    // A window that only hid (closed while playing) is destroyed by the next open, of any terminal.
    controller.OpenEmulatorWindow(a, true);
    maker.Last().shown = false;
    // The pointer is taken now because Last() means the new window after the next open.
    FakeWindow* hidden = &maker.Last();
    controller.OpenEmulatorWindow(b, true);
    EXPECT_TRUE(hidden->destroyed);
    EXPECT_EQ(a->window, nullptr);
    EXPECT_EQ(b->window, &maker.Last());
    // Still the one message from before: replacing a hidden window is not refused.
    EXPECT_EQ(messages.Ids().size(), 1u);
    EXPECT_EQ(controller.FindTerminalByWindow(&maker.Last()), b);

    // The window's own destruction keeps its place in the entry.
    maker.Last().placement = PlacementWith(99);
    // Stands in for the notice a real window would give. The controller must still find the entry
    // by its window here, copy the placement and only then drop the pointer.
    controller.OnWindowDestroyed(&maker.Last());
    EXPECT_EQ(b->window, nullptr);
    EXPECT_EQ(b->placement, PlacementWith(99));
}

TEST_F(EntriesFixture, SettingsKeepTheFirstVisibleWindowUnderNumberOne)
{
    WriteTerminal("a.cfg", "Alpha");
    WriteTerminal("b.cfg", "Beta");
    controller.RescanTerminalFiles();
    // The second terminal is opened on purpose: the keys still start with 1, so the number does
    // not follow the position in the list.
    controller.OpenEmulatorWindow(controller.GetTerminalAt(1), true);
    maker.Last().placement = PlacementWith(40);
    maker.Last().second = 300;
    controller.SaveSettings();
    EXPECT_EQ(controller.InformationKey(), "1.Vu4.information");
    EXPECT_EQ(store.values["Emulator/1.Vu4.filename"], "b.cfg");
    const std::string block = store.values["Emulator/1.Vu4.information"];
    ASSERT_EQ(block.size(), kKelEmulatorSettingsBlockSize);
    // The placement sits at the start of the block, so its left value is again at offset 28. The
    // second value is little-endian from offset 48: 300 is 0x012C, and its low byte is 44.
    EXPECT_EQ(static_cast<std::uint8_t>(block[28]), 40);
    EXPECT_EQ(static_cast<std::uint8_t>(block[48]), 300 % 256);

    // No visible window: both keys are emptied.
    maker.Last().shown = false;
    controller.SaveSettings();
    EXPECT_EQ(store.values["Emulator/1.Vu4.filename"], "");

    KelEmulatorController zu5(nullptr, dir.Path());
    // The second argument selects the edition, and the key prefix changes with it, so editions 0
    // and 2 do not share these settings.
    zu5.SetEditionFolder(dir.Path(), 2);
    EXPECT_EQ(zu5.FileNameKey(), "1.Vs4.filename");
}

TEST_F(EntriesFixture, LoadSettingsReopensTheStoredWindowWithItsValues)
{
    WriteTerminal("a.cfg", "Alpha");
    WriteTerminal("b.cfg", "Beta");
    struct Case {
        std::int32_t stored;
        std::int32_t read;
    };
    // 20 and 500 are accepted as they are, while 10 and 600 lie outside the range and read as the
    // default 100, not as the nearest limit.
    for (const Case c : {Case{10, 100}, Case{600, 100}, Case{20, 20}, Case{500, 500}}) {
        SCOPED_TRACE(c.stored);
        // A new controller for each case starts without entries or windows. No rescan is called
        // here, so LoadSettings has to find the terminal files itself.
        KelEmulatorController fresh(nullptr, dir.Path());
        fresh.SetEditionFolder(dir.Path(), 0);
        fresh.SetWindowMaker(&maker);
        fresh.SetSettingsStore(&store);
        // The name is left empty in the block because the file name is stored under a key of its
        // own.
        const auto block = KelEncodeEmulatorSettings({"", PlacementWith(12), 3, c.stored});
        store.WriteStruct("Emulator", "1.Vu4.information", block.data(), block.size());
        store.WriteString("Emulator", "1.Vu4.filename", "b.cfg");
        fresh.LoadSettings();
        const KelTerminalEntry* b = fresh.FindTerminalByFile(CfgPath("b.cfg"));
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->secondValue, c.read);
        EXPECT_EQ(b->zoom, 3);
        EXPECT_EQ(b->placement, PlacementWith(12));
        EXPECT_NE(b->window, nullptr);
        fresh.CloseAllWindows();
    }
}

TEST_F(EntriesFixture, TheListFileHoldsEveryTerminalAndReadsBack)
{
    WriteTerminal("a.cfg", "Alpha");
    WriteTerminal("b.cfg", "Beta");
    controller.RescanTerminalFiles();
    controller.GetTerminalAt(0)->zoom = 4;
    controller.GetTerminalAt(0)->placement = PlacementWith(11);
    // Only the second terminal has a window. Its placement and second value must come from the
    // live window, while those of the first come from its entry.
    controller.OpenEmulatorWindow(controller.GetTerminalAt(1), true);
    maker.Last().placement = PlacementWith(22);
    maker.Last().second = 77;
    ASSERT_TRUE(controller.SaveEmulatorList(dir.Path()));
    const std::string bytes = KelTempDir::ReadBytes(dir / kKelEmulatorListFileName);
    const auto records =
        KelDecodeEmulatorList(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    ASSERT_TRUE(records);
    ASSERT_EQ(records->size(), 2u);
    EXPECT_EQ((*records)[0].path, CfgPath("a.cfg"));
    EXPECT_EQ((*records)[0].zoom, 4);
    EXPECT_EQ((*records)[0].placement, PlacementWith(11));
    EXPECT_EQ((*records)[1].placement, PlacementWith(22));
    EXPECT_EQ((*records)[1].secondValue, 77);
    // Nothing but the file is left beside it.
    EXPECT_EQ(KelTempDir::Names(dir.Path()), (std::vector<std::string>{"conf", "emuconf.tmp"}));
}

// Lays out each word as four little-endian bytes, so {1, 0} becomes 01 00 00 00 00 00 00 00: a
// version followed by a count.
std::vector<std::uint8_t> Bytes(std::initializer_list<std::uint32_t> words)
{
    std::vector<std::uint8_t> out;
    for (std::uint32_t w : words) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
        }
    }
    return out;
}

TEST(EmulatorListFile, BrokenFilesReadAsNoFile)
{
    // The version and the count take the first eight bytes, so the path length of the first entry
    // starts at offset 8. The damaged copies below rely on this.
    const auto good = KelEncodeEmulatorList({{"/x/a.cfg", PlacementWith(1), 2, 100}});
    auto cut = good;
    cut.pop_back();
    auto longer = good;
    longer.push_back(0);
    auto pathPastEnd = good;
    pathPastEnd[8] = 200; // path length beyond the bytes left
    auto hugePath = good;
    // Sets the highest byte of the path length, making it at least 0xFF000000. Such a length could
    // wrap if it were added to an offset in 32 bits, so the check has to hold without that sum.
    hugePath[11] = 0xFF;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Each case must be refused as a whole; no partial list comes back. The huge count also has to
    // be refused although no entry follows it.
    const Case cases[] = {
        {"empty", {}},
        {"version 2", Bytes({2, 0})},
        {"version only", Bytes({1})},
        {"count past the bytes", Bytes({1, 0x7FFFFFFF})},
        {"cut short", cut},
        {"bytes after the last entry", longer},
        {"path past the end", pathPastEnd},
        {"path length near 4 GiB", hugePath},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(KelDecodeEmulatorList(c.bytes));
    }
    // A valid list without entries is a result of its own, distinct from the refusal above.
    const auto none = KelDecodeEmulatorList(Bytes({1, 0}));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    // The undamaged bytes decode, so the refusals of their altered copies come from the
    // alterations alone.
    const auto one = KelDecodeEmulatorList(good);
    ASSERT_TRUE(one);
    EXPECT_EQ((*one)[0].path, "/x/a.cfg");
}

TEST(EmulatorListFile, AMagnificationOutsideOneToFourReadsAsOne)
{
    for (const std::int32_t zoom : {-1, 0, 1, 4, 5}) {
        SCOPED_TRACE(zoom);
        // A value outside the range falls back to 1 instead of the nearest limit: 5 reads as 1,
        // not 4. The list and the settings block must agree on this.
        const std::int32_t expected = zoom >= 1 && zoom <= 4 ? zoom : 1;
        const auto records = KelDecodeEmulatorList(KelEncodeEmulatorList({{"p", {}, zoom, 100}}));
        ASSERT_TRUE(records);
        EXPECT_EQ((*records)[0].zoom, expected);
        EXPECT_EQ(KelDecodeEmulatorSettings(KelEncodeEmulatorSettings({"", {}, zoom, 100})).zoom, expected);
    }
}

} // namespace
