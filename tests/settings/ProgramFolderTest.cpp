/*
 * Checks how the program folder in the user's home is laid out from the installed data, kept on
 * later starts and reset when a scratch key is in the registry. Constructing KelAppSettings does
 * the work, so each test prepares the disk, constructs an object and looks at the files. Tests of
 * later starts construct a first object in its own block, change files while no settings object is
 * alive, and then construct another on the same home. Marker files such as phone.cfg tell a kept
 * edition folder from a replaced one.
 */
#include "KelTestHome.h"
#include "app/settings/KelAppSettings.h"
#include "app/settings/KelProgramFolder.h"
#include "core/KelEdition.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

const char* const kCodes[] = {"EN", "AV", "PL", "ZN", "KR", "SC"};

// A data folder built in the test: each edition's Vosk.ini names its edition.
std::string MakeData(const KelTestHome& home, std::initializer_list<const char*> codes)
{
    const std::string data = home / "install";
    // The install has no conf folders, so any conf found in the program folder was created there
    // by the layout.
    KelTempDir::WriteBytes(data + "/ToolSetting.ini", "[Setting]\r\nPlayMode=0\r\n");
    for (const char* code : codes) {
        KelTempDir::WriteBytes(data + "/" + code + "/Vosk.ini",
                               std::string("[Setting]\r\nfrom=") + code + "\r\n");
    }
    return data;
}

void PlantScratchKey(const KelTestHome& home)
{
    // The TempSet key has no values but has a child, so removing it must also take the child. The
    // recent file list is a neighbour that has to survive.
    KelTempDir::WriteBytes(home.RegistryFile(),
                           "[Software\\KORVEN\\VOSK\\Recent File List]\r\nFile1=/a.kel\r\n"
                           "[Software\\KORVEN\\VOSK\\TempSet]\r\n"
                           "[Software\\KORVEN\\VOSK\\TempSet\\Child]\r\nx=1\r\n");
}

} // namespace

TEST(ProgramFolder, FirstStartLaysOutTheShippedData)
{
    KelTestHome home;
    KelAppSettings settings(VOSK_SHIPPED_DATA_DIR);
    EXPECT_EQ(settings.GetAppDir(), home.AppDir());
    EXPECT_EQ(settings.GetToolSettingPath(), home.AppDir() + "/ToolSetting.ini");
    // Compared with the built-in default text, byte for byte, not with a file from the data
    // folder.
    EXPECT_EQ(KelTempDir::ReadBytes(settings.GetToolSettingPath()), KelAppSettings::kDefaultToolSetting);
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        const std::string dir = home.AppDir() + "/" + code;
        EXPECT_TRUE(fs::is_regular_file(dir + "/Vosk.ini"));
        EXPECT_TRUE(fs::is_directory(dir + "/conf"));
        // Each edition ships its built-in terminal as a file, so that Play finds a terminal.
        EXPECT_EQ(KelTempDir::Names(dir + "/conf"), std::vector<std::string>{"default.cfg"});
    }
}

TEST(ProgramFolder, LaterStartsKeepWhatTheUserChanged)
{
    KelTestHome home;
    const std::string data = MakeData(home, {"EN", "PL"});
    {
        KelAppSettings first(data);
    }
    const std::string tool = "[Setting]\r\nToolType=34\r\nPlayMode=2\r\n[DevMode]\r\nDevToolType=1\r\n";
    KelTempDir::WriteBytes(home.AppDir() + "/ToolSetting.ini", tool);
    KelTempDir::WriteBytes(home.AppDir() + "/PL/Vosk.ini", "[Setting]\r\nmine=1\r\n");
    KelTempDir::WriteBytes(home.AppDir() + "/PL/conf/phone.cfg", "cfg");
    // Removes a folder the layout is expected to put back, while the changed files above must stay
    // as they are.
    fs::remove_all(home.AppDir() + "/EN/conf");

    KelAppSettings second(data);
    EXPECT_EQ(KelTempDir::ReadBytes(home.AppDir() + "/ToolSetting.ini"), tool);
    EXPECT_EQ(KelTempDir::ReadBytes(home.AppDir() + "/PL/Vosk.ini"), "[Setting]\r\nmine=1\r\n");
    EXPECT_EQ(KelTempDir::ReadBytes(home.AppDir() + "/PL/conf/phone.cfg"), "cfg");
    EXPECT_TRUE(fs::is_directory(home.AppDir() + "/EN/conf"));
}

TEST(ProgramFolder, CopyOfReadOnlyDataIsWritable)
{
    KelTestHome home;
    // The source is made read-only after it is written: a copy that took over these modes would
    // leave the user with settings that can't be saved.
    const std::string data = MakeData(home, {"EN"});
    ::chmod((data + "/EN/Vosk.ini").c_str(), 0444);
    ::chmod((data + "/EN").c_str(), 0555);
    KelAppSettings settings(data);
    for (const std::string& path : {home.AppDir() + "/EN", home.AppDir() + "/EN/Vosk.ini"}) {
        SCOPED_TRACE(path);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        // The mode bits are read directly because a trial write alone proves nothing when the test
        // runs as root.
        EXPECT_TRUE(st.st_mode & S_IWUSR);
    }
    settings.SetEdition(kKelEditionGeneric);
    // Goes through the normal settings path as well, which needs an edition to be chosen first.
    settings.WriteIniInt("Setting", "n", 3);
    EXPECT_EQ(settings.ReadIniInt("Setting", "n", 0), 3);
}

TEST(ProgramFolder, MissingDataFolderLaysOutNothing)
{
    KelTestHome home;
    EXPECT_FALSE(KelProgramFolder::LayOut(home / "no-such-install", home.AppDir()));
    EXPECT_FALSE(KelProgramFolder::RelayEdition(home / "no-such-install", home.AppDir(), "EN"));
    // Here the install does exist, so the refusal comes from the code: a name with a path in it
    // must not lead out of the folders.
    EXPECT_FALSE(KelProgramFolder::RelayEdition(MakeData(home, {"EN"}), home.AppDir(), "../EN"));
    EXPECT_FALSE(fs::exists(home.AppDir() + "/EN"));
}

TEST(ScratchKeyReset, WithoutTheKeyNothingIsReset)
{
    KelTestHome home;
    const std::string data = MakeData(home, {"EN"});
    {
        KelAppSettings first(data);
    }
    const std::string tool = "[Setting]\r\nToolType=16\r\nPlayMode=1\r\n[DevMode]\r\nDevContentsClass=1\r\n";
    KelTempDir::WriteBytes(home.AppDir() + "/ToolSetting.ini", tool);
    KelTempDir::WriteBytes(home.AppDir() + "/EN/conf/phone.cfg", "cfg");
    KelAppSettings second(data);
    // Construction has already looked for the key. This direct call reports that there was nothing
    // to do, and the checks below show that neither step touched the files.
    EXPECT_FALSE(second.ResetByScratchKey());
    EXPECT_EQ(KelTempDir::ReadBytes(home.AppDir() + "/ToolSetting.ini"), tool);
    EXPECT_TRUE(fs::exists(home.AppDir() + "/EN/conf/phone.cfg"));
}

TEST(ScratchKeyReset, ResetsToolSettingsAndEditionFoldersOnce)
{
    KelTestHome home;
    const std::string data = MakeData(home, {"EN", "AV", "PL", "ZN", "KR", "SC"});
    {
        KelAppSettings first(data);
    }
    const std::string app = home.AppDir();
    KelTempDir::WriteBytes(app + "/ToolSetting.ini", "[Setting]\r\nToolType=34\r\nPlayMode=2\r\n[DevMode]\r\n"
                                                     "DevToolType=1\r\n");
    // The changes planted from here on cover an edited ini, an extra file in conf, a stray file in
    // an edition folder and a file beside the edition folders. Only the last may survive.
    KelTempDir::WriteBytes(app + "/PL/Vosk.ini", "[Setting]\r\nmine=1\r\n");
    KelTempDir::WriteBytes(app + "/PL/conf/phone.cfg", "cfg");
    KelTempDir::WriteBytes(app + "/PL/emuconf.tmp", "tmp");
    KelTempDir::WriteBytes(app + "/notes.txt", "outside the edition folders");
    // Links out of the program folder: their targets must survive the reset.
    KelTempDir::WriteBytes(home / "precious/keep.txt", "keep");
    // Two kinds of link are tried: one inside a conf folder and, below, one in place of a whole
    // edition folder. Deleting must remove the link itself and not follow it.
    fs::create_directory_symlink(home / "precious", app + "/EN/conf/linked");
    fs::remove_all(app + "/KR");
    fs::create_directory_symlink(home / "precious", app + "/KR");
    // Planted last, after the first start, so that the next construction is the one that finds it.
    PlantScratchKey(home);

    KelAppSettings settings(data);
    EXPECT_EQ(KelTempDir::ReadBytes(app + "/ToolSetting.ini"), "[Setting]\r\nPlayMode=0\r\n");
    // 11 bytes for the section line and 12 for the value, line breaks included. The old text was
    // longer, so a leftover tail would show here.
    EXPECT_EQ(KelTempDir::ReadBytes(app + "/ToolSetting.ini").size(), 23u);
    EXPECT_FALSE(settings.GetRegistry().KeyExists("Software\\KORVEN\\VOSK\\TempSet"));
    // Only the scratch key goes; the neighbouring key keeps its value.
    EXPECT_EQ(settings.GetRegistry().GetString("Software\\KORVEN\\VOSK\\Recent File List", "File1", ""),
              "/a.kel");
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        const std::string dir = app + "/" + code;
        // For KR this shows that the link was replaced by a real folder instead of being filled
        // through to its target.
        EXPECT_FALSE(fs::is_symlink(dir));
        EXPECT_EQ(KelTempDir::ReadBytes(dir + "/Vosk.ini"),
                  std::string("[Setting]\r\nfrom=") + code + "\r\n");
        EXPECT_TRUE(fs::is_directory(dir + "/conf"));
        // Empty because this install ships no conf files, so phone.cfg and the link in EN are both
        // gone.
        EXPECT_TRUE(fs::is_empty(dir + "/conf"));
    }
    EXPECT_FALSE(fs::exists(app + "/PL/emuconf.tmp"));
    EXPECT_EQ(KelTempDir::ReadBytes(app + "/notes.txt"), "outside the edition folders");
    EXPECT_EQ(KelTempDir::ReadBytes(home / "precious/keep.txt"), "keep");
    for (const auto& entry : fs::directory_iterator(app)) {
        // No entry with this mark in its name may be left at the top level of the program folder
        // once the reset is done.
        EXPECT_EQ(entry.path().filename().string().find(".~"), std::string::npos) << entry.path();
    }

    // The key is gone: what the tool settings dialog writes next survives the following start.
    const std::string chosen = "[Setting]\r\nPlayMode=0\r\nToolType=35\r\n";
    KelTempDir::WriteBytes(app + "/ToolSetting.ini", chosen);
    // A second reset would bring back the 23-byte file from the install, so the chosen text
    // surviving proves that the key works only once.
    KelAppSettings next(data);
    EXPECT_EQ(KelTempDir::ReadBytes(app + "/ToolSetting.ini"), chosen);
}

TEST(ScratchKeyReset, EditionsTheInstallLacksAreKept)
{
    KelTestHome home;
    const std::string full = MakeData(home, {"EN", "AV", "PL", "ZN", "KR", "SC"});
    {
        KelAppSettings first(full);
    }
    KelTempDir::WriteBytes(home.AppDir() + "/ZN/conf/phone.cfg", "cfg");
    KelTempDir::WriteBytes(home.AppDir() + "/EN/conf/phone.cfg", "cfg");
    // Removed after the first start, so the program folder has a ZN that the install can no longer
    // replace.
    fs::remove_all(full + "/ZN");
    PlantScratchKey(home);

    KelAppSettings settings(full);
    // With no source to copy from, deleting the folder would lose it for good, so ZN stays
    // untouched. EN, which the install still has, is reset in the same run.
    EXPECT_EQ(KelTempDir::ReadBytes(home.AppDir() + "/ZN/conf/phone.cfg"), "cfg");
    EXPECT_FALSE(fs::exists(home.AppDir() + "/EN/conf/phone.cfg"));
}
