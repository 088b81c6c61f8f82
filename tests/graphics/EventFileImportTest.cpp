/*
 * Tests the import of binary event files, which EventFile assembles in memory and ImportFixture
 * feeds to KelGraphicsEventEditor. Image events are created against the fixture's block but not
 * inserted, written into the file, and come back through the import as new events with newly
 * assigned image numbers. The import returns true in the failure cases too, so the tests judge the
 * outcome by the messages, the block, the image list, the table of used numbers and the undo
 * groups.
 */
#include "BlockEditSinks.h"
#include "GfxTestObjects.h"
#include "ImageRecords.h"

#include "graphics/KelGraphicsEventEditor.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelVisibleEventKinds.h"
#include "resources/strings/KelMessages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

namespace {

// An event file as the export writes it, built piece by piece.
class EventFile {
public:
    // The type code goes in front of the event's own record, as the reader needs it to choose the
    // kind. The event is serialized at once and no reference is kept, so a temporary may be
    // passed.
    EventFile& Event(const KelEvent& event)
    {
        m_events.WriteU32(event.GetTypeCode());
        event.Write(m_events);
        ++m_eventCount;
        return *this;
    }
    // A voice event of the score track, with empty records.
    EventFile& VoiceEvent()
    {
        // A type code followed by four records, each with a tag and a length. The first three are
        // empty and the last holds three bytes. They go into m_raw and so end up ahead of the
        // graphics events, whatever the order of the calls.
        Bytes b;
        b.U32(0x10100).Tag("EVNT").U32(0).Tag("SEVT").U32(0).Tag("CSCE").U32(0).Tag("CXVE").U32(3).U8(1).U8(2).U8(3);
        m_raw.insert(m_raw.end(), b.data.begin(), b.data.end());
        ++m_eventCount;
        return *this;
    }
    // The number links the image to the events that carry the same one. Images have an archive of
    // their own because they follow all events in the file, so Image() and Event() can be called
    // in any order.
    EventFile& Image(std::int32_t number)
    {
        KelArchive in(ImageRecord(1, SolidPng(2, 2, 255, 0, 0), "red").data);
        KelImageData image;
        image.Read(in);
        image.SetNumber(number);
        image.Write(m_images);
        ++m_imageCount;
        return *this;
    }
    // Layout: event count, voice events, graphics events, image count, images, and a bitmap count
    // of 0. The event count includes the voice events, which the import has to step over.
    std::vector<std::uint8_t> Bytes_() const
    {
        KelArchive out;
        out.WriteU32(m_eventCount);
        std::vector<std::uint8_t> bytes = out.GetBytes();
        bytes.insert(bytes.end(), m_raw.begin(), m_raw.end());
        bytes.insert(bytes.end(), m_events.GetBytes().begin(), m_events.GetBytes().end());
        Bytes tail;
        tail.U32(m_imageCount);
        bytes.insert(bytes.end(), tail.data.begin(), tail.data.end());
        bytes.insert(bytes.end(), m_images.GetBytes().begin(), m_images.GetBytes().end());
        Bytes bitmaps;
        bitmaps.U32(0);
        bytes.insert(bytes.end(), bitmaps.data.begin(), bitmaps.data.end());
        return bytes;
    }

private:
    std::vector<std::uint8_t> m_raw;
    KelArchive m_events;
    KelArchive m_images;
    std::uint32_t m_eventCount = 0;
    std::uint32_t m_imageCount = 0;
};

// The real visible event kinds over the stand-ins, installed before the sink copies the registry.
struct VisibleKinds {
    VisibleKinds() { KelRegisterVisibleEventKinds(registry.Get()); }
    StandInKinds standIns;
    KelRegistryOverlay registry;
};

// The kinds, the sink and the root exist before the constructor body builds the document. The
// track and block pointers do not own: both objects were released into the document.
struct ImportFixture {
    ImportFixture()
    {
        auto owned = std::make_unique<KelGraphicsTrack>(&root);
        track = owned.get();
        root.AddTrackTail(owned.release(), false);
        auto ownedBlock = std::make_unique<KelGraphicsBlock>(&root, track, 0, 3000);
        block = ownedBlock.get();
        track->AddEntryTail(ownedBlock.release(), false);
    }
    // The caller owns the event. It is not inserted, so the block stays empty until an import
    // fills it.
    std::unique_ptr<KelImageEvent> ImageEvent(std::int32_t number, std::uint32_t time)
    {
        auto event = std::make_unique<KelImageEvent>(&root, block);
        event->SetImageNumber(number, false);
        event->SetDisplayTime(time, true, block);
        return event;
    }
    bool Import(const std::vector<std::uint8_t>& bytes)
    {
        return KelGraphicsEventEditor(block).ImportEvtData(nullptr, bytes);
    }
    std::vector<std::int32_t> ImageNumbersOfEvents() const
    {
        std::vector<std::int32_t> out;
        for (const KelEvent* event : block->GetEvents()) {
            out.push_back(dynamic_cast<const KelImageEvent&>(*event).GetImageNumber());
        }
        return out;
    }
    // A snapshot of numbers 0 to 255. Comparing one from before with one from after shows a number
    // that was taken and not given back, as well as one that was wrongly freed.
    std::vector<bool> NumberTable() const
    {
        std::vector<bool> used;
        for (int n = 0; n < 256; ++n) {
            used.push_back(track->IsObjectNumberUsed(n));
        }
        return used;
    }

    VisibleKinds kinds;
    RecordingEditSink sink;
    KelMessageRecorder messages;
    GfxRoot root;
    KelGraphicsTrack* track;
    KelGraphicsBlock* block;
};

TEST(EventFileImport, EventsSharingAnImageGetOneNewNumberAndOrphansAreLeftOut)
{
    ImportFixture f;
    // With 0 taken, the first free number is 1. Both events that had 7 must get it, while the
    // event with 9 has no image in the file.
    f.track->ReserveObjectNumber(0);
    EventFile file;
    file.Event(*f.ImageEvent(7, 0)).Event(*f.ImageEvent(9, 100)).Event(*f.ImageEvent(7, 200)).Image(7);
    ASSERT_TRUE(f.Import(file.Bytes_()));
    EXPECT_EQ(f.ImageNumbersOfEvents(), (std::vector<std::int32_t>{1, 1}));
    ASSERT_EQ(f.track->GetImageList().size(), 1u);
    EXPECT_NE(f.track->FindImage(1), nullptr);
    EXPECT_TRUE(f.messages.Ids().empty());
    // Next places in the views, one after the other.
    EXPECT_EQ(dynamic_cast<KelGraphicsEventBase*>(f.block->GetEventAt(0))->GetTimeEditPos(), 36);
    // The second place is 24 after the first, 36 + 24 = 60, so the event left out between them
    // used up no place. The limit check below runs once for the whole import.
    EXPECT_EQ(dynamic_cast<KelGraphicsEventBase*>(f.block->GetEventAt(1))->GetTimeEditPos(), 60);
    EXPECT_EQ(f.sink.limitChecks, 1);
    EXPECT_EQ(f.track->GetBusyCount(), 0);
}

TEST(EventFileImport, OneUndoRemovesTheEventsAndLeavesTheImagesRegistered)
{
    ImportFixture f;
    EventFile file;
    file.Event(*f.ImageEvent(3, 0)).Event(*f.ImageEvent(3, 10)).Image(3);
    ASSERT_TRUE(f.Import(file.Bytes_()));
    ASSERT_EQ(f.block->GetEventCount(), 2);
    EXPECT_EQ(f.root.GetGroupCount(1), 1u);
    f.root.Undo();
    EXPECT_EQ(f.block->GetEventCount(), 0);
    EXPECT_EQ(f.track->GetImageList().size(), 1u);
}

TEST(EventFileImport, FailuresImportNothingAndSayWhy)
{
    const auto voiceOnly = [](ImportFixture&) { return EventFile().VoiceEvent().VoiceEvent().Bytes_(); };
    const auto truncated = [](ImportFixture& f) {
        std::vector<std::uint8_t> bytes = EventFile().Event(*f.ImageEvent(3, 0)).Image(3).Bytes_();
        // The last 4 bytes are the bitmap count, so cutting 20 takes 16 bytes off the image
        // record.
        bytes.resize(bytes.size() - 20);
        return bytes;
    };
    // Claims 2147483647 events while only four bytes follow, so the count has to be refused before
    // anything is sized or looped by it.
    const auto hugeCount = [](ImportFixture&) { return Bytes().U32(0x7FFFFFFF).U32(2).data; };
    const auto unknownType = [](ImportFixture&) { return Bytes().U32(1).U32(0x40800).data; };
    // The XV event's last record carries the audio event's tag.
    const auto wrongScoreTag = [](ImportFixture& f) {
        std::vector<std::uint8_t> bytes = EventFile().VoiceEvent().Event(*f.ImageEvent(3, 0)).Image(3).Bytes_();
        const std::string tag = "CXVE";
        auto at = std::search(bytes.begin(), bytes.end(), tag.begin(), tag.end());
        EXPECT_NE(at, bytes.end());
        // Turns CXVE into CWVE and leaves the length alone, so only the tag is wrong. The search
        // finds the voice event's record, because voice events stand first in the file.
        at[1] = 'W';
        return bytes;
    };
    const struct {
        const char* name;
        // The fixture is passed in because image events need its root and block. Builders that do
        // not need it still take it, to share one signature.
        std::function<std::vector<std::uint8_t>(ImportFixture&)> file;
        std::vector<std::uint32_t> messages;
    } cases[] = {
        {"voice events only", voiceOnly, {25010}},
        {"ends inside an image record", truncated, {25010}}, // the record refuses itself
        {"count beyond the data", hugeCount, {25028, 25010}},
        {"unknown event type", unknownType, {25010}},
        // The skip's refusal, then the end's: no graphics event was met before it.
        {"a skipped score record with a wrong tag", wrongScoreTag, {25010, 25010}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportFixture f;
        // Taken before the import, so the later comparison covers numbers reserved on the way to a
        // failure that comes late in the file.
        const std::vector<bool> before = f.NumberTable();
        EXPECT_TRUE(f.Import(c.file(f)));
        EXPECT_EQ(f.block->GetEventCount(), 0);
        EXPECT_TRUE(f.track->GetImageList().empty());
        EXPECT_EQ(f.NumberTable(), before);
        EXPECT_EQ(f.messages.Ids(), c.messages);
        EXPECT_EQ(f.root.GetGroupCount(1), 0u);
    }
}

TEST(EventFileImport, RunningOutOfNumbersGivesBackEveryNumberItTook)
{
    ImportFixture f;
    // Leaves 250 to 255 free, six numbers for eight images. The import runs out partway, after
    // numbers have been taken, and must return them.
    for (int n = 0; n < 250; ++n) {
        f.track->ReserveObjectNumber(n);
    }
    const std::vector<bool> before = f.NumberTable();
    EventFile file;
    file.Event(*f.ImageEvent(1, 0));
    for (int n = 0; n < 8; ++n) {
        file.Image(n);
    }
    EXPECT_TRUE(f.Import(file.Bytes_()));
    EXPECT_EQ(f.messages.Ids(), std::vector<std::uint32_t>{25031});
    EXPECT_EQ(f.messages.Messages()[0].text, "No more images can be registered. ");
    EXPECT_EQ(f.NumberTable(), before);
    EXPECT_EQ(f.block->GetEventCount(), 0);
    EXPECT_TRUE(f.track->GetImageList().empty());
}

TEST(EventFileImport, WaitsWhileTheRegistrationDialogIsOpen)
{
    ImportFixture f;
    // The import does not block here: it returns at once with a message, and the busy count is
    // back at 0.
    f.track->SetRegistrationRunning(true);
    EXPECT_TRUE(f.Import(EventFile().Event(*f.ImageEvent(3, 0)).Image(3).Bytes_()));
    EXPECT_EQ(f.messages.Ids(), std::vector<std::uint32_t>{25021});
    EXPECT_EQ(f.messages.Messages()[0].text, "Image registration is underway. ");
    EXPECT_EQ(f.block->GetEventCount(), 0);
    EXPECT_EQ(f.track->GetBusyCount(), 0);
}

TEST(EventFileImport, EventsOutOfTimeOrderLandSortedWithEqualTimesInFileOrder)
{
    ImportFixture f;
    f.root.SetPlaneMask(0x7 & ~0x4u); // plane 32 locked
    EventFile file;
    file.Event(*f.ImageEvent(5, 300)).Event(*f.ImageEvent(6, 100)).Event(*f.ImageEvent(7, 300)).Event(*f.ImageEvent(8, 0));
    file.Image(5).Image(6).Image(7).Image(8);
    ASSERT_TRUE(f.Import(file.Bytes_()));
    std::vector<std::uint32_t> times;
    std::vector<std::int32_t> positions;
    for (const KelEvent* event : f.block->GetEvents()) {
        times.push_back(event->GetDisplayTime());
        positions.push_back(dynamic_cast<const KelGraphicsEventBase&>(*event).GetTimeEditPos());
        EXPECT_FALSE(event->GetSecondFlag());
    }
    EXPECT_EQ(times, (std::vector<std::uint32_t>{0, 100, 300, 300}));
    // View positions follow the file: the first event of the file has the first place.
    EXPECT_EQ(positions, (std::vector<std::int32_t>{108, 60, 36, 84}));
    // New numbers follow the file as well: 5, 6, 7 and 8 become 0, 1, 2 and 3. Sorted by time that
    // reads 3, 1, 0, 2, and the 0 before the 2 shows that the two events at 300 kept their order.
    EXPECT_EQ(f.ImageNumbersOfEvents(), (std::vector<std::int32_t>{3, 1, 0, 2}));
}

} // namespace
