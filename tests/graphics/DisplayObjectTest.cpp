/*
 * Tests how a display object reacts to changes, to the mouse and to its surroundings. One table of
 * setters drives two tests, which compare the hints and the modified flag left in the document and
 * then check that undo brings the stored bytes back. The others cover coordinate clamping,
 * placement, hit testing, move entries, the lifetime cap, directions, values taken from a
 * parameter set and the move dialog. Tests that need a track or block use GfxDocumentFixture,
 * while a loose event with only a GfxRoot shows what happens without them.
 */
#include "GfxTestObjects.h"

#include "core/KelTimebase.h"
#include "core/KelUndoScope.h"
#include "resources/strings/KelMessages.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Setter = std::function<void(KelDisplayObject&, int)>;

// One row of the setter table; the pattern decides which hints and which modified state ExpectedOf
// demands for it.
struct SetterCase {
    const char* name;
    KelSetterPattern pattern;
    Setter set; // stores a value made from the number, different for different numbers
};

// Only the parity counts, so 1 and 2 give different colors but 1 and 3 the same one.
KelColor ColorOf(int n)
{
    return KelColor(n % 2 ? 0x0000FF : 0x00FF00);
}

// The pattern test stores number 1, then 2, so both must give different values in each row: n % 2
// gives 1 and 0, n % 3 and n % 4 give 1 and 2. A setter without a row is covered neither by the
// pattern test nor by the undo test.
const SetterCase kSetterCases[] = {
    {"SetParameter", KelSetterPattern::P, [](auto& e, int n) { e.SetParameter(static_cast<std::uint8_t>(70 + n)); }},
    {"SetDisplayRecord", KelSetterPattern::APrime,
     [](auto& e, int n) {
         KelDisplayRecord record;
         record.x = n;
         e.SetDisplayRecord(record);
     }},
    {"SetCoordinateFlags", KelSetterPattern::A, [](auto& e, int n) { e.SetCoordinateFlags(n % 4); }},
    {"SetCoordinates", KelSetterPattern::A, [](auto& e, int n) { e.SetCoordinates(n, n); }},
    {"SetTextColor", KelSetterPattern::B, [](auto& e, int n) { e.SetTextColor(ColorOf(n)); }},
    {"SetBackdropColor", KelSetterPattern::B, [](auto& e, int n) { e.SetBackdropColor(ColorOf(n)); }},
    {"SetThirdColor", KelSetterPattern::B, [](auto& e, int n) { e.SetThirdColor(ColorOf(n)); }},
    {"SetTransparent", KelSetterPattern::BPrime, [](auto& e, int n) { e.SetTransparent(n % 2); }},
    {"SetTransparentColor", KelSetterPattern::B, [](auto& e, int n) { e.SetTransparentColor(ColorOf(n)); }},
    {"SetDisplayPlane", KelSetterPattern::B, [](auto& e, int n) { e.SetDisplayPlane(n % 2 ? 16 : 0); }},
    {"SetWipeRecord", KelSetterPattern::APrime,
     [](auto& e, int n) {
         KelWipeRecord record;
         record.time = 100u + n;
         e.SetWipeRecord(record);
     }},
    {"SetWipeTime", KelSetterPattern::B, [](auto& e, int n) { e.SetWipeTime(200u + n); }},
    {"SetWipeDesignation", KelSetterPattern::D, [](auto& e, int n) { e.SetWipeDesignation(n % 2); }},
    {"SetTextColorAfterWipe", KelSetterPattern::C, [](auto& e, int n) { e.SetTextColorAfterWipe(ColorOf(n)); }},
    {"SetBackdropColorAfterWipe", KelSetterPattern::C,
     [](auto& e, int n) { e.SetBackdropColorAfterWipe(ColorOf(n)); }},
    {"SetThirdColorAfterWipe", KelSetterPattern::C, [](auto& e, int n) { e.SetThirdColorAfterWipe(ColorOf(n)); }},
    {"SetWipeSequenceRecord", KelSetterPattern::APrime,
     [](auto& e, int n) { e.SetWipeSequenceRecord({1, {static_cast<std::uint32_t>(n)}}); }},
    {"SetWipeSequenceDesignation", KelSetterPattern::D,
     [](auto& e, int n) { e.SetWipeSequenceDesignation(n % 2); }},
    {"SetFadeRecord", KelSetterPattern::C, [](auto& e, int n) { e.SetFadeRecord({1, 1, 500u + n, 2, 700}); }},
    {"SetFadeDesignation", KelSetterPattern::C, [](auto& e, int n) { e.SetFadeDesignation(n % 2); }},
    {"SetFadeStyle", KelSetterPattern::C, [](auto& e, int n) { e.SetFadeStyle(1, n % 3); }},
    {"SetFadeTime", KelSetterPattern::C, [](auto& e, int n) { e.SetFadeTime(0, 300u + n); }},
    {"SetMoveRecord", KelSetterPattern::C,
     [](auto& e, int n) { e.SetMoveRecord({1, {{0, n, n, 1000}}}); }},
    {"SetMoveStep", KelSetterPattern::C, [](auto& e, int n) { e.SetMoveStep(n); }},
    {"AddMoveStep", KelSetterPattern::APrimeQuiet,
     [](auto& e, int n) { e.AddMoveStep(std::make_unique<KelMoveEntry>(KelMoveEntry{0, n, n, 10})); }},
    {"SetBannerRecord", KelSetterPattern::C,
     [](auto& e, int n) { e.SetBannerRecord({1, 3, 64, 0, 0, 100, 1000u + n}); }},
    {"SetBannerDesignation", KelSetterPattern::C, [](auto& e, int n) { e.SetBannerDesignation(n % 2); }},
    {"SetBannerType", KelSetterPattern::C, [](auto& e, int n) { e.SetBannerType(n % 2 ? 8 : 0); }},
    {"SetBannerDirection", KelSetterPattern::C, [](auto& e, int n) { e.SetBannerDirection(n % 2 ? 4 : 0); }},
    {"SetTurnDirection", KelSetterPattern::C, [](auto& e, int n) { e.SetTurnDirection(1, n % 2 ? 0 : 1); }},
    {"SetWindowSize", KelSetterPattern::C, [](auto& e, int n) { e.SetWindowSize(n); }},
    {"SetMarginSize", KelSetterPattern::C, [](auto& e, int n) { e.SetMarginSize(n); }},
    {"SetBannerStartPosition", KelSetterPattern::C, [](auto& e, int n) { e.SetBannerStartPosition(n); }},
    {"SetBannerMoveDistance", KelSetterPattern::C, [](auto& e, int n) { e.SetBannerMoveDistance(n); }},
    {"SetBannerTime", KelSetterPattern::C, [](auto& e, int n) { e.SetBannerTime(200u + n); }},
    {"SetBlinkRecord", KelSetterPattern::C, [](auto& e, int n) { e.SetBlinkRecord({1, 10u + n, 20, 3}); }},
    {"SetBlinkDesignation", KelSetterPattern::C, [](auto& e, int n) { e.SetBlinkDesignation(n % 2); }},
    {"SetBlinkDisplayTime", KelSetterPattern::C, [](auto& e, int n) { e.SetBlinkDisplayTime(n); }},
    {"SetBlinkNonDisplayTime", KelSetterPattern::C, [](auto& e, int n) { e.SetBlinkNonDisplayTime(n); }},
    {"SetBlinkCount", KelSetterPattern::C, [](auto& e, int n) { e.SetBlinkCount(n); }},
    {"SetColorBlinkRecord", KelSetterPattern::C,
     [](auto& e, int n) { e.SetColorBlinkRecord({1, 10u + n, 20, 3}); }},
    {"SetColorBlinkDesignation", KelSetterPattern::C, [](auto& e, int n) { e.SetColorBlinkDesignation(n % 2); }},
    {"SetColorBlinkNormalTime", KelSetterPattern::C, [](auto& e, int n) { e.SetColorBlinkNormalTime(n); }},
    {"SetColorBlinkWipedTime", KelSetterPattern::C, [](auto& e, int n) { e.SetColorBlinkWipedTime(n); }},
    {"SetColorBlinkCount", KelSetterPattern::C, [](auto& e, int n) { e.SetColorBlinkCount(n); }},
};

// The hint codes in the order they were sent, and whether the document counts as modified
// afterwards.
struct Expected {
    std::vector<std::uint32_t> hints;
    bool modified;
};

// Turns a pattern into its visible effects. Only A, B and P stay silent when the value is
// unchanged; the primed patterns, C and D act even then. A modified document and a hint do not
// imply each other: C modifies without a hint, while D, P and APrimeQuiet send hints without
// modifying.
Expected ExpectedOf(KelSetterPattern pattern, bool unchanged)
{
    const std::uint32_t changed = kKelHintEventChanged;
    switch (pattern) {
    case KelSetterPattern::A:
        return unchanged ? Expected{{}, false} : Expected{{changed, changed}, true};
    case KelSetterPattern::APrime:
        return {{changed, changed}, true};
    case KelSetterPattern::B:
        return unchanged ? Expected{{}, false} : Expected{{changed}, true};
    case KelSetterPattern::BPrime:
        return {{changed}, true};
    case KelSetterPattern::C:
        return {{}, true};
    case KelSetterPattern::D:
        return {{changed}, false};
    case KelSetterPattern::P:
        return unchanged ? Expected{{}, false} : Expected{{changed, kKelHintEventMoved}, false};
    case KelSetterPattern::APrimeQuiet:
        return {{changed, changed}, false};
    }
    return {};
}

// Each setter runs on an event that already holds value 1. The first pass stores 2 as a new value,
// the second stores 2 over 2. Each pass opens its own undo step, so the snapshot check cannot be
// satisfied by a step of the other pass.
TEST(DisplayObjectSetters, EachFollowsItsPattern)
{
    for (const SetterCase& c : kSetterCases) {
        SCOPED_TRACE(c.name);
        GfxDocumentFixture doc;
        StandInEvent* event = doc.AddEvent(0);
        c.set(*event, 1);
        for (bool repeat : {false, true}) {
            SCOPED_TRACE(repeat ? "same value again" : "a new value");
            doc.root.document.Clear();
            KelUndoScope step(doc.root, 0);
            c.set(*event, repeat ? 1 : 2);
            if (repeat) {
                // Going from 1 to 2 first guarantees that the last call really repeats the stored
                // value. Clearing in between drops the hints and the modified flag of these two
                // calls, so only the repeated call is judged.
                c.set(*event, 2);
                doc.root.document.Clear();
                c.set(*event, 2);
            }
            // AddMoveStep appends another entry on each call, so a repetition is a change like the
            // first one.
            const Expected expected = ExpectedOf(c.pattern, repeat && c.pattern != KelSetterPattern::APrimeQuiet);
            EXPECT_EQ(doc.root.document.Codes(), expected.hints);
            EXPECT_EQ(doc.root.document.m_modified, expected.modified);
            // Anything stored was preceded by the block's snapshot.
            if (!expected.hints.empty() || expected.modified) {
                // Checked while the step is still open, and only where the pattern leaves some
                // effect; an ignored value needs no snapshot.
                EXPECT_TRUE(doc.root.IsRecorded(kKelChangeEntrySnapshot, doc.block));
            }
        }
    }
}

// Compares the bytes of the whole block, so damage to anything else stored in it would be noticed
// too. No event pointer is kept across Undo.
TEST(DisplayObjectSetters, UndoRestoresTheEventAsItWas)
{
    for (const SetterCase& c : kSetterCases) {
        SCOPED_TRACE(c.name);
        GfxDocumentFixture doc;
        doc.AddEvent(0);
        const std::vector<std::uint8_t> before = WriteObject(*doc.block);
        {
            // The inner braces end the step before Undo is called.
            KelUndoScope step(doc.root, 0);
            c.set(*static_cast<StandInEvent*>(doc.block->GetEventAt(0)), 3);
        }
        doc.root.Undo();
        EXPECT_EQ(WriteObject(*doc.block), before);
    }
}

// A layout axis accepts 0 to 127 and the others -2048 to 2047, each axis by its own system. With
// layout on X only, 200 becomes 127 while y = -3000 becomes -2048.
TEST(DisplayObjectCoordinates, AreClampedByTheirAxisSystem)
{
    const struct {
        std::uint32_t flags;
        std::int32_t x, y;
        KelPoint stored;
    } cases[] = {
        {kKelCoordLayout << 2, 200, -3000, {127, -2048}},
        {kKelCoordLayout, -5, 300, {-5, 127}},
        {0, 5000, 2047, {2047, 2047}},
        {(kKelCoordSymmetrical << 2) | kKelCoordLayout, -2049, -1, {-2048, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        GfxRoot root;
        StandInEvent event(&root, nullptr, 0x40010);
        // The flags have to come first, because the coordinates are clamped by the system in force
        // when they are set.
        event.SetCoordinateFlags(c.flags);
        event.SetCoordinates(c.x, c.y);
        EXPECT_EQ(event.GetCoordinates(), c.stored);
    }
}

// The rectangle is 40 by 20, so 80 pixels are free across a width of 120. Symmetrical 10 gives 120
// - 40 - 10 = 70, layout 64 gives 80 * 64 / 127 = 40, and an axis without a system stays at 0
// whatever its value.
TEST(DisplayObjectGeometry, PositionsFollowTheCoordinateSystems)
{
    const struct {
        std::uint32_t system;
        std::int32_t value;
        int x;
    } cases[] = {
        {kKelCoordStandard, 10, 10}, {kKelCoordSymmetrical, 10, 70}, {kKelCoordLayout, 127, 80},
        {kKelCoordLayout, 64, 40},   {kKelCoordLayout, 0, 0},        {kKelCoordNone, 50, 0},
    };
    GfxRoot root;
    StandInEvent event(&root, nullptr, 0x40010);
    event.m_rect = {0, 0, 40, 20};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system * 1000 + c.value);
        EXPECT_EQ(event.ComputePosition(c.system << 2, c.value, 0, {120, 120}, {0, 0, 120, 120}).x, c.x);
        // With a height of 60 and a rectangle 20 high, 40 pixels are free, half of the X case.
        // Layout results are therefore c.x / 2, and symmetrical 10 gives 60 - 20 - 10 = 30.
        EXPECT_EQ(event.ComputePosition(c.system, 0, c.value, {120, 60}, {0, 0, 120, 60}).y,
                  c.system == kKelCoordSymmetrical ? 30 : c.system == kKelCoordLayout ? c.x / 2 : c.x);
    }
    // The standard and symmetrical systems add the area's edge; the layout system does not.
    EXPECT_EQ(event.ComputePosition(0, 10, 5, {120, 120}, {8, 4, 100, 90}), (KelPoint{18, 9}));
    // The free space comes from the size argument, 120 - 40 = 80, not from the 92 pixel wide area.
    EXPECT_EQ(event.ComputePosition(kKelCoordLayout << 2, 127, 0, {120, 120}, {8, 4, 100, 90}).x, 80);
}

// The order of the checks matters where targets overlap. The point 58, 21 is near a corner and on
// a move entry: a resizable event reports the corner, another one the move point, and both win
// over the inside. A move point is hit at a distance of 2 pixels but not of 3. The left and top
// edges belong to the rectangle, while the right and bottom ones do not.
TEST(DisplayObjectGeometry, HitCodes)
{
    GfxRoot root;
    StandInEvent event(&root, nullptr, 0x40010);
    event.m_rect = {20, 20, 60, 50};
    event.AddMoveStep(std::make_unique<KelMoveEntry>(KelMoveEntry{0, 58, 21, 1000}));
    event.AddMoveStep(std::make_unique<KelMoveEntry>(KelMoveEntry{0, 90, 90, 2000}));
    const struct {
        bool resizable;
        int x, y;
        int code;
    } cases[] = {
        {true, 20, 20, kKelHitTopLeft},     {true, 58, 21, kKelHitTopRight},     {true, 21, 48, kKelHitBottomLeft},
        {true, 59, 49, kKelHitBottomRight}, {true, 92, 88, kKelHitMovePoint},    {true, 40, 30, kKelHitInside},
        {true, 70, 70, kKelHitNone},        {false, 58, 21, kKelHitMovePoint},   {false, 56, 23, kKelHitMovePoint},
        {false, 55, 23, kKelHitInside},     {false, 20, 20, kKelHitInside},      {false, 60, 50, kKelHitNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (c.resizable ? " resizable" : ""));
        event.MakeResizable(c.resizable);
        EXPECT_EQ(event.HitTest(c.x, c.y), c.code);
    }
    // A hidden path takes its points out of hit testing, so the spot that gave a move point above
    // now gives nothing.
    event.ShowMovePath(false);
    event.MakeResizable(false);
    EXPECT_EQ(event.HitTest(92, 88), kKelHitNone);
}

// This search reaches 5 pixels on each axis, further than the hit test does.
TEST(DisplayObjectGeometry, FindsTheFirstMoveEntryWithinFivePixels)
{
    GfxRoot root;
    StandInEvent event(&root, nullptr, 0x40010);
    EXPECT_EQ(event.FindMoveEntryAt(0, 0), nullptr);
    event.AddMoveStep(std::make_unique<KelMoveEntry>(KelMoveEntry{0, 30, 30, 1}));
    event.AddMoveStep(std::make_unique<KelMoveEntry>(KelMoveEntry{0, 32, 32, 2}));
    // Both entries are in reach and the second is nearer, 3 pixels against 5, yet the first in the
    // list wins.
    EXPECT_EQ(event.FindMoveEntryAt(35, 35), event.GetMoveStepAt(0));
    EXPECT_EQ(event.FindMoveEntryAt(37, 37), event.GetMoveStepAt(1));
    // On X this is 8 pixels from the first entry and 6 from the second, so neither is found.
    EXPECT_EQ(event.FindMoveEntryAt(38, 30), nullptr);
    // Removing hands the entry over to the caller, who now keeps it alive.
    std::unique_ptr<KelMoveEntry> taken = event.RemoveMoveStep(event.GetMoveStepAt(0));
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->time, 1u);
    EXPECT_EQ(event.GetMoveStepCount(), 1);
    // The pointer is still valid but no longer in the list, which must give null and not a second
    // owner.
    EXPECT_EQ(event.RemoveMoveStep(taken.get()), nullptr);
}

// The cap is 16511 ticks times the length of a tick. Time base code 16 has ten times the cap of
// code 0, so 200000 is cut to 165110 while 20000 passes. A block without a track is capped like
// code 0.
TEST(DisplayObjectLifetime, IsCappedBySixteenThousandTicksOfTheTimeBase)
{
    const struct {
        int timebase; // the track's code; -1 for a block without a track
        std::uint32_t requested;
        std::uint32_t stored;
    } cases[] = {{0, 20000, 16511}, {16, 20000, 20000}, {16, 200000, 165110}, {-1, 20000, 16511}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timebase);
        GfxDocumentFixture doc;
        doc.track->m_timebase = c.timebase;
        StandInEvent* event = doc.AddEvent(0);
        if (c.timebase < 0) {
            doc.block->SetOwnerTrack(nullptr);
        }
        event->SetLifetime(c.requested);
        EXPECT_EQ(event->GetLifetime(), c.stored);
        // Gives the block its track back, so that the fixture is taken down in the state in which
        // it was built.
        doc.block->SetOwnerTrack(doc.track);
    }
    GfxRoot root;
    StandInEvent loose(&root, nullptr, 0x40010);
    // An event outside a block has no cap at all; even the largest 32-bit value is kept.
    loose.SetLifetime(0xFFFFFFFF);
    EXPECT_EQ(loose.GetLifetime(), 0xFFFFFFFFu);
}

// Directions are numbered 0 to 7 in steps of an eighth turn: 0 is positive dy, 2 positive dx, 4
// negative dy and 6 negative dx. The odd ones are the diagonals, which hold from a |dy| of half
// |dx| up to one and a half times |dx|, both ends included: for dx = 10 that is 5 to 15, while 4
// and 16 fall to an axis. No movement counts as 4.
TEST(DisplayObjectDirection, ClassifiesAtTheBoundaries)
{
    const struct {
        int dx, dy;
        int direction;
    } cases[] = {
        {0, 0, 4},   {0, -5, 4},  {0, 5, 0},    {-3, 0, 6},  {3, 0, 2},
        {10, -5, 3}, {10, -4, 2}, {10, -15, 3}, {10, -16, 4}, {-10, -5, 5}, {-10, -16, 4}, {-10, -4, 6},
        {10, 5, 1},  {10, 4, 2},  {10, 15, 1},  {10, 16, 0},  {-10, 5, 7},  {-10, 15, 7},  {-10, 16, 0},
        {-10, 4, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        EXPECT_EQ(KelDisplayObject::ClassifyDirection(c.dx, c.dy), c.direction);
    }
}

// A new event copies its look from the track's parameter set, and the event's parameter 64 stands
// for the entry m_params[1] changed here.
TEST(DisplayObjectParameters, NewEventsFollowSetSixtyFour)
{
    GfxDocumentFixture doc;
    // The set has to be filled before AddEvent, since the event takes the values over while it is
    // being added.
    KelParamType& set = doc.track->m_params[1];
    set.textColor = KelColor(0x00FF00);
    set.backgroundColor = KelColor(0x000080);
    set.edgeColor = KelColor(0x0000FF);
    // 9 is (2 << 2) | 1: layout on X, symmetrical on Y.
    set.coordinateFlags = 9;
    set.transparent = 1;
    set.textChangedColor = KelColor(0xFF0000);
    StandInEvent* event = doc.AddEvent(0);
    EXPECT_EQ(event->GetTextColor(), KelColor(0x00FF00));
    EXPECT_EQ(event->GetBackdropColor(), KelColor(0x000080));
    EXPECT_EQ(event->GetThirdColor(), KelColor(0x0000FF));
    EXPECT_EQ(event->GetCoordinateFlags(), 9u);
    EXPECT_TRUE(event->IsTransparent());
    EXPECT_EQ(event->GetTextColorAfterWipe(), KelColor(0xFF0000));
    EXPECT_EQ(event->GetParameter(), 64);
    EXPECT_FALSE(event->DiffersFromOwnParameter());
    EXPECT_TRUE(event->DiffersFromParameter(63));
    // One field that departs from the set is enough to make the event count as different.
    event->SetThirdColor(KelColor(0xFFFFFF));
    EXPECT_TRUE(event->DiffersFromOwnParameter());

    GfxRoot root;
    // Without a track the event falls back to built-in values, and it reports no difference from
    // its own parameter.
    StandInEvent loose(&root, nullptr, 0x40010);
    EXPECT_EQ(loose.GetTextColor(), KelColor(0x000000));
    EXPECT_EQ(loose.GetBackdropColor(), KelColor(0xFFFFFF));
    EXPECT_EQ(loose.GetTextColorAfterWipe(), KelColor(0x0000FF));
    EXPECT_EQ(loose.GetDisplayPlane(), 32u);
    EXPECT_FALSE(loose.DiffersFromOwnParameter());
}

// Stands in for the user in the move dialog: it records the proposed values, enters fixed ones and
// returns the chosen answer. The other editors of the interface just decline.
class MoveDialog : public KelGraphicsEditSink {
public:
    // Registers its own address, so the object has to stay in place while events may still open
    // the dialog.
    MoveDialog() { m_registry->SetGraphicsEditSink(this); }
    bool EditEvent(KelEvent&, KelWindowRef, KelBlock*, int) override { return false; }
    bool EditBackdropColor(KelBackdropColorEvent&, KelWindowRef, KelTrack*) override { return false; }
    bool ShowMoveDialog(KelWindowRef, KelMoveDialogValues& values) override
    {
        // Copied before the values are overwritten, so that a test sees what the event proposed.
        shown = values;
        values.xSystem = 2;
        values.ySystem = 1;
        values.time = 2500;
        return answer;
    }
    bool OpenBlockEditor(KelBlock&, KelDocumentHost*) override { return false; }

    bool answer = true;
    KelMoveDialogValues shown;

private:
    KelRegistryOverlay m_registry;
};

// Covers both ways in which no entry is added. A cancelled dialog still returns true, whereas a
// full list returns false and shows a message.
TEST(DisplayObjectMoveDialog, AppendsTheChosenPointUpToTwentyEntries)
{
    GfxDocumentFixture doc;
    StandInEvent* event = doc.AddEvent(0);
    doc.track->m_timebase = TimebaseMsToCode(10);
    MoveDialog dialog;
    KelMessageRecorder messages;
    EXPECT_TRUE(event->AddMoveEntryByDialog(nullptr, 12, 34, nullptr));
    EXPECT_EQ(dialog.shown.x, 12);
    EXPECT_EQ(dialog.shown.y, 34);
    EXPECT_EQ(dialog.shown.time, 1000u);
    EXPECT_EQ(dialog.shown.xSystem, 0u);
    // The dialog steps and bounds the move time by the track's time base.
    EXPECT_EQ(dialog.shown.timeBase, 10);
    ASSERT_EQ(event->GetMoveStepCount(), 1);
    // The flags 9 combine the systems entered by the dialog, (2 << 2) | 1; the point is the one
    // passed in, and the time is the entered 2500 instead of the proposed 1000.
    EXPECT_EQ(*event->GetMoveStepAt(0), (KelMoveEntry{9, 12, 34, 2500}));
    // The dialog still writes its values when it is cancelled, so the event has to go by the
    // returned answer and ignore them.
    dialog.answer = false;
    EXPECT_TRUE(event->AddMoveEntryByDialog(nullptr, 1, 1, nullptr));
    EXPECT_EQ(event->GetMoveStepCount(), 1);
    dialog.answer = true;
    // Ends only because each accepted dialog appends one entry; no message may appear up to and
    // including the twentieth.
    while (event->GetMoveStepCount() < 20) {
        event->AddMoveEntryByDialog(nullptr, 1, 1, nullptr);
    }
    EXPECT_TRUE(messages.Ids().empty());
    EXPECT_FALSE(event->AddMoveEntryByDialog(nullptr, 1, 1, nullptr));
    EXPECT_EQ(event->GetMoveStepCount(), 20);
    EXPECT_EQ(messages.Ids(), std::vector<std::uint32_t>{25029});
}

// The 40 by 20 rectangle takes the point as its new top left corner, so its right and bottom edges
// become 100 + 40 and 5 + 20.
TEST(DisplayObjectDrag, MovesTheRectangleToThePointAndKeepsItsSize)
{
    GfxRoot root;
    StandInEvent event(&root, nullptr, 0x40010);
    KelRect rect{10, 10, 50, 30};
    EXPECT_EQ(event.ApplyDrag(kKelHitInside, rect, 100, 5, 0, 0), kKelHitInside);
    EXPECT_EQ(rect, (KelRect{100, 5, 140, 25}));
    EXPECT_EQ(event.SetDragCursor(kKelHitTopLeft), KelDisplayObject::Cursor::Arrow);
}

} // namespace
