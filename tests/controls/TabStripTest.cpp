/*
 * Checks how tab texts are shortened and how a strip lays out, selects and scrolls its tabs. Each
 * tab carries a pointer into a vector owned by the test, and that pointer identifies the tab in
 * selections and in events. A click first asks the parent through a changing event, which may be
 * vetoed, and then posts a changed event. Where the arrows' state is read after a resize,
 * UpdateScrollState is called first.
 */
#include "app/controls/KelTabStrip.h"
#include "core/KelEdition.h"
#include "tests/controls/ControlsTestFrame.h"
#include "tests/support/KelEditionScope.h"

#include <string>

namespace {

using TabStripTest = ControlsTest;

std::string Repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

// "あ" in code page 932.
const std::string kWide = "\x82\xA0";

TEST(TabText, LongTextsAreCutWithoutSplittingACharacter)
{
    struct Case {
        const char* what;
        std::string text;
        int codePage;
        std::string shown;
    };
    // The limit is 16 bytes, not characters, and the dots come on top of it. Nine double-byte
    // characters are 18 bytes, so eight remain. With 15 letters before them, byte 16 would be a
    // lone lead byte in code page 932, so it is dropped and 15 bytes stay; in 1252 the same byte
    // is a whole character and is kept.
    const std::vector<Case> cases = {
        {"20 letters", Repeat("a", 20), 932, Repeat("a", 16) + "..."},
        {"16 letters", Repeat("a", 16), 932, Repeat("a", 16)},
        {"17 letters", Repeat("a", 17), 932, Repeat("a", 16) + "..."},
        {"9 double-byte", Repeat(kWide, 9), 932, Repeat(kWide, 8) + "..."},
        {"8 double-byte", Repeat(kWide, 8), 932, Repeat(kWide, 8)},
        {"15 letters and 2 double-byte", Repeat("a", 15) + Repeat(kWide, 2), 932, Repeat("a", 15) + "..."},
        {"a single-byte code page has no lead bytes", Repeat(kWide, 9), 1252, Repeat(kWide, 8) + "..."},
        {"15 letters and 2 double-byte in 1252", Repeat("a", 15) + Repeat(kWide, 2), 1252,
         Repeat("a", 15) + "\x82..."},
        {"empty", "", 932, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KelTabItem::MakeDisplayText(c.text, c.codePage), c.shown);
    }
    // An item whose text was never set shows one space, although MakeDisplayText turns an empty
    // text into an empty one.
    KelTabItem empty;
    EXPECT_EQ(empty.GetDisplayText(), " ");
}

KelTabStrip* MakeStrip(wxWindow* parent, int width, const std::vector<std::string>& names,
                       std::vector<int>& data)
{
    auto* strip = new KelTabStrip(parent, wxID_ANY, wxPoint(0, 0), wxSize(width, 30));
    // Sized before any address is taken, because growing the vector later would move the ints and
    // leave the tabs with dangling pointers. Callers must keep the vector unchanged while they use
    // the strip.
    data.resize(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
        auto tab = std::make_unique<KelTabItem>();
        tab->Set(names[i], &data[i]);
        strip->AddTab(std::move(tab));
    }
    return strip;
}

// A point well inside the tab, in the same coordinates that ClickAt takes; the edges are avoided
// because neighbouring tabs overlap there.
wxPoint CentreOf(const KelTabItem& tab)
{
    return wxPoint(tab.rect.x + tab.rect.width / 2, tab.rect.y + tab.rect.height / 2);
}

TEST_F(TabStripTest, TabsOverlapAfterTheArrowBand)
{
    std::vector<int> data;
    KelTabStrip* strip = MakeStrip(frame, 500, {"One", "Two", "Three"}, data);
    const int band = strip->GetArrowBandWidth();
    EXPECT_EQ(strip->GetTab(0).rect.x, band);
    // GetRight is the last pixel inside the rectangle, so + 1 gives the first one past it and - 3
    // is the overlap. A tab at x = 30 with width 40 has its right edge at 69, and the next one
    // starts at 67.
    EXPECT_EQ(strip->GetTab(1).rect.x, strip->GetTab(0).rect.GetRight() + 1 - 3);
    EXPECT_EQ(strip->GetTab(0).rect.height, strip->GetTab(2).rect.height);
    EXPECT_EQ(strip->GetTab(0).width, strip->GetTab(0).rect.width);
}

TEST_F(TabStripTest, AParentVetoKeepsTheSelection)
{
    std::vector<int> data;
    KelTabStrip* strip = MakeStrip(frame, 500, {"One", "Two", "Three"}, data);
    bool refuse = true;
    std::vector<void*> asked;
    // The handler captures refuse by reference, so one binding serves both the refused and the
    // accepted click.
    frame->Bind(wxEVT_KEL_TAB_CHANGING, [&](wxNotifyEvent& e) {
        asked.push_back(e.GetClientData());
        if (refuse) {
            e.Veto();
        }
    });
    strip->SelectTabByData(&data[0]);
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(strip->GetSelectedItem(), &data[0]);

    strip->ClickAt(CentreOf(strip->GetTab(2)));
    // The list holds the clicked tab alone, which also shows that SelectTabByData did not ask the
    // parent.
    EXPECT_EQ(asked, std::vector<void*>{&data[2]});
    EXPECT_TRUE(TakePosted().empty());
    EXPECT_EQ(strip->GetSelectedItem(), &data[0]);

    refuse = false;
    strip->ClickAt(CentreOf(strip->GetTab(2)));
    EXPECT_EQ(strip->GetSelectedItem(), &data[2]);
    const std::vector<KelPostedEvent> events = TakePosted();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, wxEVT_KEL_TAB_CHANGED);
    EXPECT_EQ(events[0].data, &data[2]);

    // Clicks on the arrow band never reach a tab.
    asked.clear();
    // The point lies left of the first tab, so the parent is not even asked.
    strip->ClickAt(wxPoint(1, 5));
    EXPECT_TRUE(asked.empty());
}

TEST_F(TabStripTest, ArrowsStayEnabledUntilTheFirstTabIsBack)
{
    std::vector<int> data;
    KelTabStrip* strip = MakeStrip(frame, 800, {"One", "Two", "Three"}, data);
    EXPECT_FALSE(strip->AreArrowsEnabled());

    // GetRight is one pixel short of what the second tab needs, so at this width the tabs no
    // longer fit.
    const int narrow = strip->GetTab(1).rect.GetRight();
    strip->SetSize(narrow, 30);
    strip->UpdateScrollState();
    EXPECT_TRUE(strip->AreArrowsEnabled());
    strip->ScrollTabs(+1);
    EXPECT_EQ(strip->GetFirstVisible(), 1u);
    EXPECT_EQ(strip->GetTab(1).rect.x, strip->GetArrowBandWidth());

    strip->SetSize(800, 30);
    strip->UpdateScrollState();
    // All tabs would fit again, but the first is still scrolled out; disabling the arrows now
    // would leave no way back to it by arrow.
    EXPECT_TRUE(strip->AreArrowsEnabled());
    strip->ScrollTabs(-1);
    strip->UpdateScrollState();
    EXPECT_EQ(strip->GetFirstVisible(), 0u);
    EXPECT_FALSE(strip->AreArrowsEnabled());
    // Never before the first tab nor past the last.
    strip->ScrollTabs(-1);
    EXPECT_EQ(strip->GetFirstVisible(), 0u);
    // Five steps over three tabs: the first visible index stops at 2, so one tab always remains in
    // view.
    for (int i = 0; i < 5; ++i) {
        strip->ScrollTabs(+1);
    }
    EXPECT_EQ(strip->GetFirstVisible(), 2u);
}

TEST_F(TabStripTest, SelectingByDataScrollsTheTabIntoView)
{
    std::vector<int> data;
    KelTabStrip* strip = MakeStrip(frame, 800, {"Alpha", "Beta", "Gamma", "Delta", "Epsilon"}, data);
    // The + 1 makes the strip wide enough for exactly the first two tabs, so the fifth can only be
    // shown by scrolling.
    strip->SetSize(strip->GetTab(1).rect.GetRight() + 1, 30);
    strip->SelectTabByData(&data[4]);
    const KelTabItem& last = strip->GetTab(4);
    // The first pixel past the tab may equal the client width, which means the tab is visible to
    // its last column.
    EXPECT_LE(last.rect.GetRight() + 1, strip->GetClientSize().x);
    EXPECT_GE(last.rect.x, strip->GetArrowBandWidth());
    strip->SelectTabByData(&data[0]);
    EXPECT_EQ(strip->GetFirstVisible(), 0u);
    strip->RemoveAllTabs();
    EXPECT_EQ(strip->GetSelectedItem(), nullptr);
    // The extent keeps a height with no tabs left, so a layout can still rely on it.
    EXPECT_GT(strip->GetTabExtent().height, 0);
}

TEST_F(TabStripTest, DoubleByteTextsShowInTheJapaneseEditions)
{
    KelEditionScope edition(kKelEditionArvo);
    KelTabItem tab;
    // Set takes no code page, unlike MakeDisplayText; the 18 bytes are cut to 16, which is eight
    // whole characters.
    tab.Set(Repeat(kWide, 9), nullptr);
    EXPECT_EQ(tab.GetDisplayText(), Repeat(kWide, 8) + "...");
}

} // namespace
