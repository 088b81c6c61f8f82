// The event exchange from the main window through the program's edit sink: the CSV export with its
// Save dialog and the replace question, the import as new blocks from the page with the Open dialogs of
// the file and of a missing image, one Undo, and the event file written and read back.
#include "FrameDocumentTest.h"

#include "app/editsink/KelAppGraphicsEditSink.h"
#include "app/mainframe/KelPagePaneSlot.h"
#include "editors/page/KelExchangeFileDialogs.h"
#include "editors/page/KelPageEditViewAtTime.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelTextEvent.h"
#include "resources/strings/KelMessages.h"
#include "tests/support/KelTempDir.h"

#include <wx/image.h>
#include <wx/imagpng.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

class FrameExchangeTest : public FrameDocumentTest {
protected:
    void SetUp() override
    {
        FrameDocumentTest::SetUp();
        registry->SetGraphicsEditSink(&sink);
        // The model's messages reach the boxes, as in the program.
        registry->SetMessageSink(KelGuiMessageSink());
        previousHook = KelSetExchangeFileHook([this](const KelExchangeFileRequest& request) {
            requests.push_back(request);
            if (answers.empty()) {
                return std::string();
            }
            std::string path = answers.front();
            answers.pop_front();
            return path;
        });
        KelMessageBox::SetHook([this](const KelMessageBoxRequest& r) {
            messages.push_back(r.stringId);
            if (r.stringId == 25061 && !replaceAnswers.empty()) {
                const int answer = replaceAnswers.front();
                replaceAnswers.pop_front();
                return answer;
            }
            return static_cast<int>(kKelAnswerOk);
        });
    }
    void TearDown() override
    {
        KelSetExchangeFileHook(previousHook);
        registry->SetGraphicsEditSink(nullptr);
        registry->SetMessageSink(nullptr);
        FrameDocumentTest::TearDown();
    }
    // A picture file of 4 by 3 pixels.
    std::string WritePng(const std::string& path)
    {
        if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
            wxImage::AddHandler(new wxPNGHandler);
        wxImage image(4, 3);
        image.SetRGB(wxRect(0, 0, 4, 3), 200, 40, 10);
        EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG));
        return path;
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    KelPageEditViewAtTime* Page() { return KelGetPageView(frame->GetPane00()); }
    bool Idles(const std::function<bool()>& done)
    {
        return PumpUntil([&] {
            wxTheApp->ProcessIdle();
            return done();
        });
    }

    KelAppGraphicsEditSink sink{[this] { return frame; }};
    KelExchangeFileHook previousHook;
    std::vector<KelExchangeFileRequest> requests;
    std::deque<std::string> answers;
    std::deque<int> replaceAnswers;
    KelTempDir files;
};

TEST_F(FrameExchangeTest, CsvAndEventFilesGoOutAndComeBackThroughTheDialogs)
{
    frame = &Open();
    frame->Show();
    KelDocument* doc = NewDocument();
    KelDataRoot& r = doc->GetDataRoot();
    auto* track = dynamic_cast<KelGraphicsTrack*>(r.FindTrackOfType(kKelTrackTypeGraphics));
    ASSERT_NE(track, nullptr);
    auto* block = new KelGraphicsBlock(&r, track, 0, 4000);
    track->InsertEntrySorted(block, false);
    auto* text = new KelTextEvent(&r, block);
    block->InsertEventSorted(text, false, false);
    text->SetText("Say \"hi\"");
    text->SetLifetime(2000);
    auto picture = std::make_unique<KelImageData>();
    ASSERT_TRUE(picture->LoadFile(WritePng(files / "picture.png")));
    picture->SetNumber(3);
    track->AddImage(std::move(picture));
    ASSERT_TRUE(track->ReserveObjectNumber(3));
    auto* image = new KelImageEvent(&r, block);
    block->InsertEventSorted(image, false, false);
    image->SetImageNumber(3, false);
    image->SetLifetime(2000);
    ASSERT_TRUE(Idles([&] { return Page() && Page()->GetDataRoot() == &r; }));
    const std::vector<KelEvent*> events{text, image};
    KelOwnerLink link;

    // The export asks for the file; it exists, so 25061: No shows the dialog again, Yes goes on.
    const std::string csv = files / "out/events.csv";
    KelTempDir::WriteBytes(csv, "old");
    answers = {files / "out/events", csv};
    replaceAnswers = {kKelAnswerNo, kKelAnswerYes};
    ASSERT_TRUE(KelGraphicsEventOperator(*track, &link).ExportEventCsv(frame, events));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_FALSE(requests[0].overwritePrompt) << "the export asks itself";
    EXPECT_EQ(std::count(messages.begin(), messages.end(), 25061u), 2);
    const std::string written = Read(csv);
    EXPECT_EQ(written.rfind("\"691\",\"1\",\"2\"", 0), 0u) << written.substr(0, 40);
    EXPECT_NE(written.find("\"Say \"\"hi\"\"\""), std::string::npos) << "quotes doubled";
    EXPECT_EQ(frame->GetSettings().GetLastFolder(), files / "out");

    // The import as new blocks from the page: the side folder lost the picture, so 25063 and the
    // image's Open dialog; then one Undo takes the block away and leaves the picture registered.
    int pictures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(files / "out/events")) {
        std::filesystem::remove(entry.path());
        ++pictures;
    }
    EXPECT_EQ(pictures, 1);
    requests.clear();
    messages.clear();
    answers = {csv, files / "picture.png"};
    KelPageEditViewAtTime& page = *Page();
    ASSERT_TRUE(page.IsCommandEnabled(40390));
    page.RunCommand(40390);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].save);
    EXPECT_EQ(requests[0].defaultExtension, "csv");
    EXPECT_EQ(requests[1].defaultExtension, "png");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), 25063u), 1);
    ASSERT_EQ(track->GetEntryCount(), 2);
    EXPECT_EQ(track->GetImageList().size(), 2u);
    const auto* added = dynamic_cast<const KelGraphicsBlock*>(track->GetEntries().back());
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->GetEventCount(), 2);
    r.Undo();
    EXPECT_EQ(track->GetEntryCount(), 1);
    EXPECT_EQ(track->GetImageList().size(), 2u) << "registered objects stay";

    // The event file: its Save dialog asks before it overwrites; the page's Load reads it into the block.
    requests.clear();
    const std::string evt = files / "out/events.evt";
    answers = {evt};
    ASSERT_TRUE(KelGraphicsEventOperator(*track, &link).ExportEventFile(frame, events));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].overwritePrompt);
    EXPECT_EQ(requests[0].filter, "Event Files (*.evt)|*.evt|All Files (*.*)|*.*");
    EXPECT_TRUE(std::filesystem::is_regular_file(evt));
    page.SetTargetBlock(block);
    answers = {evt};
    ASSERT_TRUE(page.IsCommandEnabled(32994));
    page.RunCommand(32994);
    EXPECT_EQ(block->GetEventCount(), 4);
}

} // namespace
