/*
 * Checks a time field that pairs a number edit with a spin button and keeps its value on multiples
 * of a unit within a range. Unit and range are set first; Normalize then corrects whatever text
 * was typed, while spin clicks correct it at once. The stepping rule, NextValue, works without a
 * window.
 */
#include "app/controls/KelNumEdit.h"
#include "app/controls/KelTimeField.h"
#include "tests/controls/ControlsTestFrame.h"
#include "tests/controls/KelGtkSpin.h"

#include <wx/spinbutt.h>

namespace {

using TimeFieldTest = ControlsTest;

TEST(TimeFieldSteps, ClicksLandOnTheNextMultipleInTheirDirection)
{
    KelTimeField field;
    field.SetUnit(10);
    field.SetRange(0, 2000);
    // Between multiples a step goes to the nearest one in its direction: 1005 gives 1010 or 1000.
    // On a multiple it moves a full unit. Results stay in range, so 0 down remains 0 and the
    // unsigned value does not wrap.
    const struct {
        std::uint32_t value;
        bool up;
        std::uint32_t next;
    } cases[] = {
        {1005, true, 1010}, {1005, false, 1000}, {1000, true, 1010}, {1000, false, 990},
        {0, false, 0},      {1995, true, 2000},  {2000, true, 2000}, {9, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << (c.up ? " up" : " down"));
        EXPECT_EQ(field.NextValue(c.value, c.up), c.next);
    }
}

TEST_F(TimeFieldTest, RangeStepAndLengthFollowTheUnitAndTheBound)
{
    KelTimeField field;
    field.Create(frame, 305, 310);
    field.SetUnit(4);
    field.SetRange(0, 2097148);
    field.SetTextLimitFor(2097148);
    KelNumEdit* edit = field.GetEdit();
    EXPECT_EQ(edit->GetId(), 305);
    EXPECT_EQ(field.GetSpin()->GetId(), 310);
    EXPECT_TRUE(edit->AcceptsChar('9'));
    edit->ChangeValue("1234567");
    edit->SetInsertionPointEnd();
    EXPECT_FALSE(edit->AcceptsChar('8')) << "seven digits at most";
    edit->ChangeValue("2097151");
    field.Normalize();
    EXPECT_EQ(edit->GetValue(), "2097148");
    // 1005 is 4 * 251 + 1, and Normalize rounds down to 1004.
    edit->ChangeValue("1005");
    field.Normalize();
    EXPECT_EQ(edit->GetValue(), "1004");
}

TEST_F(TimeFieldTest, AMinimumAboveTheMaximumLeavesTheMaximumAlone)
{
    KelTimeField field;
    field.Create(frame, 1080, 1083);
    field.SetUnit(10);
    // With crossed bounds the minimum is lowered to the maximum, leaving 50 as the one value that
    // any text, even an empty one, normalizes to.
    field.SetRange(100, 50);
    EXPECT_EQ(field.GetMinimum(), 50u);
    EXPECT_EQ(field.GetMaximum(), 50u);
    for (const char* typed : {"0", "100", "30", ""}) {
        SCOPED_TRACE(typed);
        field.GetEdit()->ChangeValue(typed);
        field.Normalize();
        EXPECT_EQ(field.GetEdit()->GetValue(), "50");
    }
}

TEST_F(TimeFieldTest, TheToolkitsSpinClicksSnapToTheUnit)
{
    KelTimeField field;
    field.Create(frame, 1080, 1083);
    field.SetUnit(10);
    field.SetRange(0, 20000);
    frame->Layout();
    for (const auto& [up, expected] : {std::pair{true, "1010"}, std::pair{false, "1000"}}) {
        SCOPED_TRACE(up ? "up" : "down");
        field.GetEdit()->SetValue("1005");
        KelClickGtkSpin(field.GetSpin(), up);
        EXPECT_EQ(field.GetEdit()->GetValue(), expected);
        // The spin counts units, not milliseconds: 1005 / 10 is 100. Down must stay at 100, since
        // going to 99 would skip 1000.
        EXPECT_EQ(field.GetSpin()->GetValue(), 100 + (up ? 1 : 0));
    }
    // From a multiple the toolkit's own step of one unit stands.
    field.GetEdit()->SetValue("1000");
    KelClickGtkSpin(field.GetSpin(), false);
    EXPECT_EQ(field.GetEdit()->GetValue(), "990");
    KelClickGtkSpin(field.GetSpin(), true);
    KelClickGtkSpin(field.GetSpin(), true);
    EXPECT_EQ(field.GetEdit()->GetValue(), "1010");
}

} // namespace
