/*
 * Runs the colour sheet against settings in a temporary home and checks that its pages agree on
 * one 8-bit palette code. Most tests open the sheet without a modal loop, edit a field or press a
 * picker, and compare the code with what the other controls show. The settings are handed to the
 * sheet class as a raw pointer, so they have to be set before a sheet opens and cleared before
 * they are freed. The last test runs the real modal call and works the sheet from a queued
 * callback.
 */
#include "app/colorctl/KelColorControls.h"
#include "app/colorsheet/KelColorSheet.h"
#include "app/controls/KelNumEdit.h"
#include "app/settings/KelAppSettings.h"
#include "tests/settings/KelTestHome.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/frame.h>

#include <memory>

// Reading stops at the first character that is not a digit, so "12a5" gives 12, and "-5" and an
// empty text give 0. Larger numbers wrap: 300 - 256 = 44.
TEST(ColorDigits, LeadingDigitsModulo256)
{
    const struct {
        const char* text;
        int value;
    } cases[] = {{"", 0},     {"0", 0},     {"255", 255}, {"256", 0},
                 {"300", 44}, {"12a5", 12}, {"-5", 0},    {"0255", 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KelReadColorDigits(c.text), c.value);
    }
}

class ColorSheetTest : public testing::Test {
protected:
    void SetUp() override
    {
        KelTempDir::WriteBytes(m_home / "program/EN/Vosk.ini", "[Setting]\r\n");
        settings = std::make_unique<KelAppSettings>(m_home / "data-in", m_home / "program");
        settings->SetEdition(16);
        KelColorSheet::SetSettings(settings.get());
        owner = new wxFrame(nullptr, wxID_ANY, "owner");
        owner->Show();
    }
    void TearDown() override
    {
        // The fixture frees the settings after this method, so the class must let go of the
        // pointer first.
        KelColorSheet::SetSettings(nullptr);
        owner->Destroy();
        // Destroy only queues a top-level window for deletion. Handling the pending events here
        // lets it go before the next test starts.
        wxTheApp->ProcessPendingEvents();
    }
    // A sheet shown without a modal loop, on its first page.
    std::unique_ptr<KelColorSheet> Open(KelColorRef colour)
    {
        auto sheet = std::make_unique<KelColorSheet>(20113, owner);
        sheet->AddPages(ColorToRgb332(colour));
        sheet->BuildPages();
        sheet->Show();
        return sheet;
    }
    static int FieldValue(KelColorPageBase& page, int id) { return page.GetField(id)->GetIntValue(); }

    KelTestHome m_home;
    std::unique_ptr<KelAppSettings> settings;
    wxFrame* owner = nullptr;
};

TEST_F(ColorSheetTest, OpensOnThePaletteCodeOfTheColour)
{
    auto sheet = Open(0x808080);
    EXPECT_EQ(sheet->GetTitle(), "Color Designation");
    // The code packs red, green and blue as 3, 3 and 2 bits. Grey 0x80 gives 4, 4 and 2, so 4 * 32
    // + 4 * 4 + 2 = 0x92. The fields then show the palette's levels 148, 148 and 173, not 128.
    EXPECT_EQ(sheet->GetCode(), 0x92);
    KelColorBoxPage2& box = sheet->GetBoxPage();
    ASSERT_TRUE(box.IsCreated());
    EXPECT_FALSE(sheet->GetHsvPage().IsCreated()) << "a page gets its window when first shown";
    EXPECT_EQ(FieldValue(box, kKelColorRedEdit), 148);
    EXPECT_EQ(FieldValue(box, kKelColorGreenEdit), 148);
    EXPECT_EQ(FieldValue(box, kKelColorBlueEdit), 173);
    EXPECT_EQ(ColorToRgb332(box.GetGrid()->GetColor()), 0x92);
    EXPECT_NE(box.FindControl(kKelColorStrip), nullptr);
    EXPECT_NE(box.FindControl(kKelColorRedSpin), nullptr);
}

TEST_F(ColorSheetTest, TypedChannelsMoveTheGridAndTheCode)
{
    auto sheet = Open(0x000000);
    KelColorBoxPage2& box = sheet->GetBoxPage();
    box.GetField(kKelColorRedEdit)->SetValue("255");
    EXPECT_EQ(sheet->GetCode(), 0xE0);
    EXPECT_EQ(ColorToRgb332(box.GetGrid()->GetColor()), 0xE0); // column H, row 1
    box.GetField(kKelColorRedEdit)->SetValue("300");           // taken modulo 256 while typing
    EXPECT_EQ(sheet->GetCode(), ColorToRgb332(KelMakeColor(44, 0, 0)));
    // Leaving the page clamps the text into 0..255.
    EXPECT_TRUE(box.OnKillActive());
    EXPECT_EQ(FieldValue(box, kKelColorRedEdit), 255);
}

TEST_F(ColorSheetTest, HsvPickShowsOnThePalettePage)
{
    auto sheet = Open(0x000000);
    ASSERT_TRUE(sheet->SetActivePage(1));
    KelColorHSVPage2& hsv = sheet->GetHsvPage();
    ASSERT_TRUE(hsv.IsCreated());
    EXPECT_EQ(sheet->GetBookCtrl()->GetSelection(), 1);
    // The sheet opened on black, whose value is 0. Without raising the value first, any hue and
    // saturation would still give black.
    hsv.GetBar()->Press(0, 0); // full value
    hsv.GetBar()->Release(0, 0);
    hsv.GetField()->Press(0, 0); // hue 0, full saturation
    hsv.GetField()->Release(0, 0);
    EXPECT_EQ(sheet->GetCode(), 0xE0);
    // The swatch keeps the exact colour, while the strip is given the colour of the palette code.
    EXPECT_EQ(hsv.GetSwatch()->GetColor(), 0x0000FFu);
    EXPECT_EQ(FieldValue(hsv, kKelColorRedEdit), 255);
    EXPECT_EQ(hsv.GetStrip()->GetColor(), Rgb332ToColor(0xE0));

    ASSERT_TRUE(sheet->SetActivePage(0));
    EXPECT_EQ(ColorToRgb332(sheet->GetBoxPage().GetGrid()->GetColor()), 0xE0);
    EXPECT_EQ(FieldValue(sheet->GetBoxPage(), kKelColorRedEdit), 255);
}

TEST_F(ColorSheetTest, StripPickOnTheHsvPageSetsEveryPicker)
{
    auto sheet = Open(0x000000);
    ASSERT_TRUE(sheet->SetActivePage(1));
    KelColorHSVPage2& hsv = sheet->GetHsvPage();
    KelBasicColorStrip* strip = hsv.GetStrip();
    const int rowHeight = strip->GetClientSize().y / 8;
    // Two pixels into row 1, worked out from the real client height and not from a fixed size.
    strip->Press(4, rowHeight * 1 + 2); // the second basic colour
    strip->Release(4, rowHeight * 1 + 2);
    const KelColorRef picked = KelBasicStripGeometry::kColors[1];
    EXPECT_EQ(sheet->GetCode(), ColorToRgb332(picked));
    EXPECT_EQ(hsv.GetSwatch()->GetColor(), picked);
}

TEST_F(ColorSheetTest, ColorTabIsRestoredAndWritten)
{
    settings->WriteIniInt("Main Window", "Color tab", 1);
    {
        // The inner block destroys the sheet before the setting is read back.
        auto sheet = Open(0x000000);
        EXPECT_EQ(sheet->GetActiveIndex(), 1);
        EXPECT_TRUE(sheet->GetHsvPage().IsCreated());
        EXPECT_FALSE(sheet->GetBoxPage().IsCreated());
        ASSERT_TRUE(sheet->SetActivePage(0));
        sheet->Hide();
    }
    // The default of -1 tells a missing entry from a stored 0.
    EXPECT_EQ(settings->ReadIniInt("Main Window", "Color tab", -1), 0);
}

TEST_F(ColorSheetTest, ModalRunGivesTheCodeOnOkAndLeavesItOnCancel)
{
    std::uint8_t code = ColorToRgb332(0x808080);
    // The call below blocks in its modal loop, so the work has to be queued beforehand. The
    // callback must also close the sheet, or the call would not return.
    wxTheApp->CallAfter([] {
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* sheet = dynamic_cast<KelColorSheet*>(w)) {
                sheet->GetBoxPage().GetField(kKelColorRedEdit)->SetValue("255");
                sheet->PressCancel();
            }
        }
    });
    EXPECT_FALSE(KelChooseColorCode(owner, 40301, code));
    EXPECT_EQ(code, ColorToRgb332(0x808080));

    wxTheApp->CallAfter([] {
        for (wxWindow* w : wxTopLevelWindows) {
            if (auto* sheet = dynamic_cast<KelColorSheet*>(w)) {
                EXPECT_EQ(sheet->GetTitle(), "Backdrop Color");
                // The sheet opens on 148, 148 and 173, so green and blue have to be cleared too.
                // With red alone at 255 the code would be 0xE0 + 4 * 4 + 2 = 0xF2.
                sheet->GetBoxPage().GetField(kKelColorGreenEdit)->SetValue("0");
                sheet->GetBoxPage().GetField(kKelColorBlueEdit)->SetValue("0");
                sheet->GetBoxPage().GetField(kKelColorRedEdit)->SetValue("255");
                EXPECT_TRUE(sheet->PressOK());
            }
        }
    });
    EXPECT_TRUE(KelChooseColorCode(owner, 40301, code));
    EXPECT_EQ(code, 0xE0);
}
