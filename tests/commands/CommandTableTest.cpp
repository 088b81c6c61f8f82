// The main frame's command table and the menu bar built from it: every row's id, name, texts and work
// (or its "not built yet" state), and every menu row's item with its text in both languages.
#include "tests/commands/KelFakeCommandContext.h"

#include "app/base/KelAssertFilter.h"
#include "app/commands/KelCommandIds.h"
#include "app/commands/KelCommandTable.h"
#include "app/commands/KelFrameCommand.h"
#include "app/commands/KelMenuBuilder.h"
#include "resources/strings/KelStrings.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>
#include <wx/menu.h>

#include <map>
#include <memory>
#include <stdexcept>

namespace {

std::string Utf8(std::uint32_t id, KelLanguage language)
{
    return KelLoadString(id, language);
}

// Every item id of the menu and its submenus, with how often it occurs.
void CountItems(const wxMenu& menu, std::map<int, int>& counts)
{
    // An item that opens a submenu is not counted itself, only the items inside it. Separators are
    // skipped because they carry no command.
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSubMenu()) {
            CountItems(*item->GetSubMenu(), counts);
        } else if (!item->IsSeparator()) {
            ++counts[item->GetId()];
        }
    }
}

// The submenu item whose submenu is `sub`, searched through the whole bar.
const wxMenuItem* ItemOfSubMenu(const wxMenu& menu, const wxMenu* sub)
{
    for (const wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSubMenu()) {
            if (item->GetSubMenu() == sub) {
                return item;
            }
            // The search goes depth first and compares menu pointers, so two submenus with the
            // same caption can't be confused. A null result means that the submenu hangs nowhere
            // under this menu.
            if (const wxMenuItem* found = ItemOfSubMenu(*item->GetSubMenu(), sub)) {
                return found;
            }
        }
    }
    return nullptr;
}

// Selects the language of the program's strings. KelMenuLabel and KelBuildMenuBar take no language
// argument, so a scope has to exist before the bar is built and stay alive while labels are
// compared.
class LanguageScope : public KelRegistryOverlay {
public:
    explicit LanguageScope(KelLanguage language) { Get().SetStringLanguage(language); }
};

// Gives each test the main frame's table by const reference: tests can look rows up and run them,
// but not add any. The test of Add therefore builds a small table of its own.
class CommandTableTest : public ::testing::Test {
protected:
    void SetUp() override { KelInstallMenuIdAssertFilter(); }
    const KelCommandTable& table = KelMainFrameCommands();
};

// Sorts each row into one of five groups: frame commands, view commands, rows that do nothing
// here, rows without work, and rows with work. The groups are tried in that order and each branch
// but the last ends in continue, so a row is judged by the first group it fits. A new command with
// work that reaches the context needs an entry in the map below, or it is expected to be grey.
TEST_F(CommandTableTest, EveryRowHasItsIdNameAndTextsAndEitherWorkOrTheNotBuiltState)
{
    // What works today, and what each of those asks of the program.
    const std::map<int, std::string> built = {
        {kCmdFileNew, "new"},
        {kCmdFileOpen, "open"},
        {kCmdFileSave, "save"},
        {kCmdFileSaveAs, "save as"},
        {kCmdFileSaveForTq2, "save for tq2"},
        {kCmdRecentFileFirst, "recent 0"},
        {kCmdAppExit, "exit"},
        {kCmdAppAbout, "about"},
    };
    // Guards against a table that is nearly empty, for which the loop would pass with little or
    // nothing checked.
    ASSERT_GT(table.Rows().size(), 100u);
    for (const auto& row : table.Rows()) {
        SCOPED_TRACE(row->GetName());
        EXPECT_GT(row->GetId(), 0);
        EXPECT_FALSE(std::string(row->GetName()).empty());
        // Compares addresses, so both lookups must lead to this very row and not to another with
        // equal contents.
        EXPECT_EQ(table.Find(row->GetId()), row.get());
        EXPECT_EQ(table.FindByName(row->GetName()), row.get());
        // The help line, in both languages; only a command that no item, key or button carries (the
        // graphics track's deletion) has neither help line nor menu text.
        if (row->GetId() == kCmdDeleteGraphicsTrack) {
            EXPECT_EQ(row->GetPromptId(), 0u);
            EXPECT_EQ(row->GetMenuTextId(), 0u);
        } else {
            EXPECT_TRUE(KelHasString(row->GetPromptId()));
            EXPECT_FALSE(Utf8(row->GetPromptId(), KelLanguage::English).empty());
            EXPECT_FALSE(Utf8(row->GetPromptId(), KelLanguage::Japanese).empty());
        }
        // An id of 0 marks a row that has no menu item. Any other text id must be the one that
        // KelMenuTextId derives from the command id.
        if (row->GetMenuTextId() != 0) {
            EXPECT_EQ(row->GetMenuTextId(), KelMenuTextId(row->GetId()));
            EXPECT_TRUE(KelHasString(row->GetMenuTextId()));
            EXPECT_FALSE(Utf8(row->GetMenuTextId(), KelLanguage::English).empty());
            EXPECT_FALSE(Utf8(row->GetMenuTextId(), KelLanguage::Japanese).empty());
        }

        // A new context for each row, so a call recorded by one row can't be taken for the work of
        // the next. Its play state is 0, which leaves the document commands enabled.
        KelFakeCommandContext context;
        // The frame's own work: grey, and running nothing, while there is no frame to do it.
        if (dynamic_cast<const KelFrameCommand*>(row.get())) {
            // A window another folder builds is not built until its opener is registered.
            const bool opener = dynamic_cast<const KelOpenerCommand*>(row.get()) != nullptr;
            // A plain frame command must be built in any case. For an opener the answer depends on
            // registration, so this line holds whether or not the opener's code is linked into the
            // test.
            EXPECT_EQ(row->IsBuilt(), !opener || KelWindowOpeners::IsRegistered(row->GetId()));
            EXPECT_FALSE(row->IsEnabled(context));
            EXPECT_FALSE(row->IsChecked(context));
            // Run is called although the row is disabled: a command that is reached anyway must do
            // nothing when its frame is absent.
            row->Run(context, row->GetId());
            EXPECT_TRUE(context.calls.empty());
            continue;
        }
        // The graphics track view's commands: grey, and running nothing, while no frame hands out the view.
        if (dynamic_cast<const KelViewCommand*>(row.get())) {
            EXPECT_TRUE(row->IsBuilt());
            EXPECT_FALSE(row->IsEnabled(context));
            EXPECT_FALSE(row->IsChecked(context));
            row->Run(context, row->GetId());
            EXPECT_TRUE(context.calls.empty());
            continue;
        }
        // Rows whose work is done elsewhere (the volume bar's mute) or is nothing at all.
        if (row->GetId() == kCmdMute || row->GetId() == kCmdNoWork) {
            EXPECT_TRUE(row->IsBuilt());
            EXPECT_TRUE(row->IsEnabled(context));
            row->Run(context, row->GetId());
            EXPECT_TRUE(context.calls.empty());
            continue;
        }
        // The lookup uses the first id of a row. The recent files form one row, which is run here
        // with that first id and so asks for "recent 0".
        const auto work = built.find(row->GetId());
        if (work == built.end()) {
            EXPECT_FALSE(row->IsBuilt());
            EXPECT_FALSE(row->IsEnabled(context)) << "a command without its work must be grey";
            row->Run(context, row->GetId());
            EXPECT_TRUE(context.calls.empty());
            continue;
        }
        EXPECT_TRUE(row->IsBuilt());
        EXPECT_TRUE(row->IsEnabled(context));
        row->Run(context, row->GetId());
        // Comparing the whole list demands exactly one call, so a command that does its work twice
        // or asks for something more fails too.
        EXPECT_EQ(context.Take(), std::vector<std::string>{work->second});
    }
}

// Tries every command in play states 0 to 3, where 0 is stopped. Opening a file in state 2 must be
// refused, while the about box is allowed in all four.
TEST_F(CommandTableTest, DocumentCommandsAndExitAreGreyWhileThePlayerIsNotStopped)
{
    struct Case {
        int id;
        bool followsPlayState;
    };
    const Case cases[] = {
        {kCmdFileNew, true},    {kCmdFileOpen, true},       {kCmdFileSave, true},
        {kCmdFileSaveAs, true}, {kCmdFileSaveForTq2, true}, {kCmdRecentFileFirst + 3, true},
        {kCmdAppExit, true},    {kCmdAppAbout, false},
    };
    KelFakeCommandContext context;
    for (const Case& c : cases) {
        for (int state : {0, 1, 2, 3}) {
            SCOPED_TRACE(std::to_string(c.id) + " in state " + std::to_string(state));
            context.playState = state;
            const KelCommand* row = table.Find(c.id);
            ASSERT_NE(row, nullptr);
            // For example, exit in state 1 gives false || false, so it must be grey; about gives
            // false || true and stays enabled.
            EXPECT_EQ(row->IsEnabled(context), state == 0 || !c.followsPlayState);
        }
    }
}

// One row can serve a run of ids. Find leads from any id of the run to the same row, and GetId
// gives the first one.
TEST_F(CommandTableTest, RangesAreFoundByEveryIdAndNoTwoRowsShareAnIdOrAName)
{
    const KelCommand* recent = table.Find(kCmdRecentFileLast);
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(recent, table.Find(kCmdRecentFileFirst));
    EXPECT_EQ(recent->GetId(), kCmdRecentFileFirst);
    EXPECT_EQ(table.Find(kCmdRecentFileLast + 1), nullptr);
    KelFakeCommandContext context;
    // Run needs the id that was really chosen, since the row alone does not say which file is
    // meant: first + 2 becomes index 2.
    recent->Run(context, kCmdRecentFileFirst + 2);
    EXPECT_EQ(context.Take(), std::vector<std::string>{"recent 2"});
    EXPECT_EQ(table.Find(kCmdEmulatorListFirst + 7), table.Find(kCmdEmulatorListFirst));
    EXPECT_EQ(table.Find(1), nullptr);

    struct Case {
        KelCommandInfo info;
        bool accepted;
    };
    // The order matters, because each case is tried against the rows accepted before it. With 100
    // to 109 and 120 in place, 110 to 119 just fits, while 95 to 100 fails on its last id. Id 130
    // is free, so that case fails on its name alone.
    const Case cases[] = {
        {KelBarCommand(100, "a", KelItemKind::Normal, 109), true},
        {KelBarCommand(120, "b"), true},
        {KelBarCommand(109, "c"), false},                          // inside the range
        {KelBarCommand(95, "d", KelItemKind::Normal, 100), false}, // reaches into it
        {KelBarCommand(90, "e", KelItemKind::Normal, 130), false}, // spans two rows
        {KelBarCommand(110, "f", KelItemKind::Normal, 119), true}, // fills the gap exactly
        {KelBarCommand(130, "b"), false},                          // a name twice
        {KelBarCommand(0, "g"), false},
        {KelBarCommand(140, "h", KelItemKind::Normal, 139), false}, // a range that ends before it starts
    };
    KelCommandTable small;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info.name);
        auto add = [&] { small.Add(std::make_unique<KelPendingCommand>(c.info)); };
        if (c.accepted) {
            EXPECT_NO_THROW(add());
        } else {
            EXPECT_THROW(add(), std::logic_error);
        }
    }
    // Three accepted cases and three rows: a refused Add must leave nothing behind.
    EXPECT_EQ(small.Rows().size(), 3u);
    // Looks at the last id of one range and the middle of another. Using std::string makes the
    // comparison go by text and not by address.
    EXPECT_EQ(small.Find(119)->GetName(), std::string("f"));
    EXPECT_EQ(small.Find(105)->GetName(), std::string("a"));
}

// Checks the bar in both directions, once for each language: every row with a menu text has its
// item or submenu, and every counted item has a row.
TEST_F(CommandTableTest, MenuBarHoldsEveryMenuRowOnceWithItsTextInEitherLanguage)
{
    for (KelLanguage language : {KelLanguage::English, KelLanguage::Japanese}) {
        SCOPED_TRACE(language == KelLanguage::English ? "English" : "Japanese");
        LanguageScope scope(language);
        const KelBuiltMenuBar built = KelBuildMenuBar(KelMainMenuLayout(), table);
        // The bar is never attached to a frame, which would otherwise own and delete it, so the
        // test has to.
        const std::unique_ptr<wxMenuBar> bar(built.bar);

        const std::uint32_t captions[] = {kMenuFile,     kMenuEdit,   kMenuView, kMenuTools,
                                          kMenuEmulator, kMenuWindow, kMenuHelp};
        // Stops the test on a mismatch, because the loop below reads a label at each of these
        // positions.
        ASSERT_EQ(bar->GetMenuCount(), std::size(captions));
        for (std::size_t i = 0; i < std::size(captions); ++i) {
            EXPECT_EQ(bar->GetMenuLabel(i).utf8_string(), Utf8(captions[i], language));
        }

        std::map<int, int> counts;
        for (std::size_t i = 0; i < bar->GetMenuCount(); ++i) {
            CountItems(*bar->GetMenu(i), counts);
        }
        for (const auto& row : table.Rows()) {
            SCOPED_TRACE(row->GetName());
            const wxString text = KelMenuLabel(row->GetMenuTextId());
            if (row->GetMenuTextId() == 0) {
                EXPECT_EQ(counts.count(row->GetId()), 0u) << "a row without a menu text is in the menu";
                continue;
            }
            // A last id that differs from the first marks a range. Its submenu has no command id
            // of its own, so the owning item is found through the menu pointer in built.lists.
            if (row->GetLastId() != row->GetId()) {
                // A list the program fills: a submenu captioned with the row's text.
                ASSERT_EQ(built.lists.count(row->GetId()), 1u);
                const wxMenu* list = built.lists.at(row->GetId());
                const wxMenuItem* owner = nullptr;
                for (std::size_t i = 0; i < bar->GetMenuCount() && !owner; ++i) {
                    owner = ItemOfSubMenu(*bar->GetMenu(i), list);
                }
                ASSERT_NE(owner, nullptr);
                EXPECT_EQ(owner->GetItemLabel(), text);
                continue;
            }
            // Exactly one item: 0 means that the layout forgot the command, 2 that it lists it
            // twice.
            EXPECT_EQ(counts[row->GetId()], 1);
            const wxMenuItem* item = bar->FindItem(row->GetId());
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(item->GetItemLabel(), text);
            // Compared without mnemonics and key text, so a key that KelMenuLabel leaves out makes
            // no difference here.
            EXPECT_EQ(item->GetItemLabelText(),
                      wxMenuItem::GetLabelText(wxString::FromUTF8(Utf8(row->GetMenuTextId(), language))));
            EXPECT_EQ(item->IsCheckable(), row->IsCheckItem());
            // Only the part of the prompt before the first line break is the help text. A prompt
            // without a break is used whole.
            EXPECT_EQ(item->GetHelp(),
                      wxString::FromUTF8(Utf8(row->GetPromptId(), language)).BeforeFirst('\n'));
        }
        // Nothing in the menu that the table does not know.
        for (const auto& [id, count] : counts) {
            EXPECT_NE(table.Find(id), nullptr) << id;
        }
    }
}

// The part after the tab stays in the label only if it is a function key or has a modifier,
// because wxWidgets turns that part into an accelerator. "Ctrl+N" and "F1" stay, while "2", "DEL"
// and "ENTER" are cut off together with the tab.
TEST_F(CommandTableTest, OnlyKeysWithAModifierOrFunctionKeysBecomeAccelerators)
{
    struct Case {
        const char* text;
        const char* label;
    };
    const Case cases[] = {
        {"&New\tCtrl+N", "&New\tCtrl+N"},
        {"Select &All\tCtrl+A", "Select &All\tCtrl+A"},
        {"&Help\tF1", "&Help\tF1"},
        {"Next\tShift+F12", "Next\tShift+F12"},
        {"&Play\tENTER", "&Play"},
        {"Pa&use\t2", "Pa&use"},
        {"&Forward\t+", "&Forward"},
        {"&Delete\tDEL", "&Delete"},
        {"&Attribute...\tA", "&Attribute..."},
        {"F&ile\tF", "F&ile"},
        {"Save &As...", "Save &As..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KelMenuLabel(wxString(c.text)), c.label);
    }

    const KelBuiltMenuBar built = KelBuildMenuBar(KelMainMenuLayout(), table);
    const std::unique_ptr<wxMenuBar> bar(built.bar);
    // GetAccel returns a new object that the caller must delete, or null if the item has no
    // accelerator.
    const std::unique_ptr<wxAcceleratorEntry> open(bar->FindItem(kCmdFileOpen)->GetAccel());
    ASSERT_NE(open.get(), nullptr);
    EXPECT_EQ(open->GetKeyCode(), 'O');
    EXPECT_EQ(open->GetFlags(), wxACCEL_CTRL);
    for (int id : {kCmdPlay, kCmdPause, kCmdStop, kCmdForward, kCmdEditDelete, kCmdAlignLeft}) {
        SCOPED_TRACE(id);
        const std::unique_ptr<wxAcceleratorEntry> accel(bar->FindItem(id)->GetAccel());
        EXPECT_EQ(accel.get(), nullptr);
    }
}

// A faulty layout must throw while the bar is being built, so that it can't end in a menu with a
// missing or dead item. Id 1 has no row at all, as the range test shows.
TEST_F(CommandTableTest, LayoutItemsWithoutAMenuRowAreRefused)
{
    const std::vector<KelMenuNode> unknown = {KelMenuPopup(kMenuFile, {KelMenuItem(1)})};
    EXPECT_THROW(KelBuildMenuBar(unknown, table), std::logic_error);
    const std::vector<KelMenuNode> barOnly = {KelMenuPopup(kMenuFile, {KelMenuItem(kCmdGoToStart)})};
    EXPECT_THROW(KelBuildMenuBar(barOnly, table), std::logic_error);
}

} // namespace
