// The file dialogs of the event exchange: what each one shows, the default extension of a Save, the last
// folder kept, and Cancel.
#include "editors/page/KelExchangeFileDialogs.h"

#include "app/settings/KelAppSettings.h"
#include "tests/support/KelTempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

// Runs the file choosers without opening a dialog: a hook receives each request and returns the
// path a user would have picked. It keeps the request in seen and hands back answer, where an
// empty answer plays Cancel. Each test sets the answer, calls a chooser and compares the request,
// the returned path and the folder kept in the settings. The hook captures the fixture, so
// TearDown must put the previous one back before the fixture goes.
class ExchangeFileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        KelTempDir::WriteBytes(dir / "EN/Vosk.ini", "[Setting]\r\n");
        settings.SetEdition(16);
        // The last folder is only given while it exists.
        KelTempDir::WriteBytes(start + "/keep", "");
        KelTempDir::WriteBytes(other + "/keep", "");
        previous = KelSetExchangeFileHook([this](const KelExchangeFileRequest& request) {
            seen = request;
            return answer;
        });
    }
    void TearDown() override { KelSetExchangeFileHook(previous); }

    // Comes first because the two folders and the settings below are built from its path, in
    // declaration order.
    KelTempDir dir;
    const std::string start = dir / "start";
    const std::string other = dir / "other";
    KelAppSettings settings{dir.Path(), dir.Path()};
    KelExchangeFileHook previous;
    std::optional<KelExchangeFileRequest> seen;
    std::string answer;
};

TEST_F(ExchangeFileDialogsTest, EachDialogShowsItsFilterAndKeepsTheFolder)
{
    const wxString events = "Event Files (*.evt)|*.evt|All Files (*.*)|*.*";
    const wxString csv = "Event Csv Files (*.csv)|*.csv|All Files (*.*)|*.*";
    // The lambdas give choosers with different parameters one signature, so a single loop can
    // check them all. The two Saves differ: the event Save asks before overwriting, the CSV Save
    // does not.
    const struct {
        const char* name;
        std::function<bool(std::string&)> choose;
        bool save;
        bool overwritePrompt;
        wxString filter;
        const char* extension;
        const char* fileName;
    } cases[] = {
        {"event open", [&](std::string& p) { return KelChooseEventFile(nullptr, &settings, p); }, false,
         false, events, "evt", "*.evt"},
        {"event save", [&](std::string& p) { return KelChooseEventFileToSave(nullptr, &settings, p); }, true,
         true, events, "evt", "*.evt"},
        {"csv save", [&](std::string& p) { return KelChooseCsvFileToSave(nullptr, &settings, p); }, true,
         false, csv, "csv", "*.csv"},
        {"csv open", [&](std::string& p) { return KelChooseCsvFileToOpen(nullptr, &settings, p); }, false,
         false, csv, "csv", "*.csv"},
        {"bitmap open", [&](std::string& p) { return KelChooseObjectFile(nullptr, &settings, 16, false, p); },
         false, false, "Bitmap Files (*.bmp; *.bms)|*.bmp; *.bms|All Files (*.*)|*.*", "bmp", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because the case before it left the other folder in the
        // settings.
        settings.SetLastFolder(start);
        std::string path = "untouched";
        answer.clear();
        EXPECT_FALSE(c.choose(path)) << "Cancel";
        EXPECT_EQ(path, "untouched");
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->save, c.save);
        EXPECT_EQ(seen->overwritePrompt, c.overwritePrompt);
        EXPECT_EQ(seen->filter, c.filter);
        EXPECT_EQ(seen->defaultExtension, c.extension);
        EXPECT_EQ(seen->fileName, c.fileName);
        EXPECT_EQ(seen->folder.utf8_string(), start);
        EXPECT_EQ(settings.GetLastFolder(), start);

        // A name without an extension: the event Save turns "name" into "name.evt", while an open
        // returns it as it was typed.
        answer = other + "/name";
        ASSERT_TRUE(c.choose(path));
        EXPECT_EQ(path, c.save ? other + "/name." + c.extension : other + "/name")
            << "a Save adds the default extension";
        EXPECT_EQ(settings.GetLastFolder(), other);
        // An extension the user typed is kept, so even the CSV Save returns "name.txt" and not
        // "name.txt.csv".
        answer = other + "/name.txt";
        ASSERT_TRUE(c.choose(path));
        EXPECT_EQ(path, other + "/name.txt");
    }
}

TEST_F(ExchangeFileDialogsTest, TheImageFilterCallsJpegOptionalInThreeEditions)
{
    const struct {
        int edition;
        bool optional;
    } cases[] = {{16, true}, {48, true}, {64, true}, {33, false}, {34, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        std::string path;
        // The answer is still empty, so the chooser reports Cancel, but the hook has already
        // recorded the request whose filter is compared next.
        ASSERT_FALSE(KelChooseObjectFile(nullptr, &settings, c.edition, true, path));
        EXPECT_EQ(seen->filter,
                  wxString("Image Files (*.png; *.jpg; *.jpeg)|*.png; *.jpg; *.jpeg|PNG Files "
                           "(*.png)|*.png|") +
                      (c.optional ? "JPEG Files (Optional) (*.jpg; *.jpeg)" : "JPEG Files (*.jpg; *.jpeg)") +
                      "|*.jpg; *.jpeg|All Files (*.*)|*.*");
        EXPECT_EQ(seen->defaultExtension, "png");
    }
    // Without settings no folder is given and none kept.
    seen.reset();
    answer = "/x/y.png";
    std::string path;
    EXPECT_TRUE(KelChooseObjectFile(nullptr, nullptr, 16, true, path));
    EXPECT_TRUE(seen->folder.empty());
}

} // namespace
