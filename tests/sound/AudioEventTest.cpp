/*
 * Covers the binary record of audio events, first alone and then inside a graphics block. A record
 * is the common event part of 44 bytes, a 4-byte data kind and 3 data bytes, 51 in all. Tests get
 * odd records by patching the bytes of a written new event, then read them and write them again to
 * see what was kept. The block tests need the audio event maker registered before a block is read
 * back.
 */
#include "sound/KelAudioEvent.h"

#include "SoundTestDoc.h"
#include "core/KelArchive.h"
#include "core/KelUndoScope.h"
#include "tests/support/KelTestRegistry.h"
#include "graphics/KelEventFactory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Written(const KelDataObject& object)
{
    KelArchive out;
    object.Write(out);
    return out.GetBytes();
}

// The record of a new event, with its data kind (offset 44) and data bytes (48 to 50) replaced.
Bytes AudioRecord(std::uint32_t kind, std::uint8_t a, std::uint8_t b, std::uint8_t c)
{
    // Starting from a freshly written event keeps the common part valid, so a read can fail only
    // because of the patched bytes. Just the lowest byte of the kind is replaced, which is enough
    // for values up to 255.
    Bytes bytes = Written(KelAudioEvent(nullptr, nullptr));
    bytes[44] = static_cast<std::uint8_t>(kind);
    bytes[48] = a;
    bytes[49] = b;
    bytes[50] = c;
    return bytes;
}

TEST(AudioEvent, ANewEventStoresKindZeroAndReadsBack)
{
    KelAudioEvent event(nullptr, nullptr);
    EXPECT_EQ(event.GetTypeCode(), 0x20000u);
    EXPECT_EQ(event.GetDataKind(), KelAudioEvent::kDataNone);
    EXPECT_EQ(event.GetArchiveSize(), 51u);
    EXPECT_EQ(event.Clone(), nullptr);

    KelArchive head;
    // The qualified call writes the base class part alone; the seven zeros added below are the
    // kind (4 bytes) and the data (3 bytes).
    event.KelEvent::Write(head);
    Bytes expected = head.GetBytes();
    expected.insert(expected.end(), {0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(Written(event), expected);

    KelAudioEvent read(nullptr, nullptr);
    KelArchive in(expected);
    ASSERT_TRUE(read.Read(in));
    EXPECT_EQ(in.GetBytesLeft(), 0u);
    EXPECT_EQ(read.GetTypeCode(), 0x20000u);
    EXPECT_EQ(read.GetLifetime(), 3000u);
    EXPECT_EQ(read.GetDataKind(), KelAudioEvent::kDataNone);
}

TEST(AudioEvent, DataKindsOnReading)
{
    const struct {
        std::uint32_t kind;
        bool readable;
        KelAudioEvent::DataBytes held;
    } cases[] = {
        {1, true, {7, 8, 9}},
        {0, true, {0, 0, 0}}, // a kind-0 event has no data, whatever the bytes say
        {2, false, {}},
        {0x80, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        const Bytes record = AudioRecord(c.kind, 7, 8, 9);
        KelAudioEvent event(nullptr, nullptr);
        KelArchive in(record);
        if (!c.readable) {
            // EXPECT_THROW would not show the cause, so the exception is caught by hand; the
            // failure line runs only if Read returns normally.
            try {
                event.Read(in);
                ADD_FAILURE() << "read a data kind it cannot store";
            } catch (const KelArchiveException& error) {
                EXPECT_EQ(error.GetCause(), KelArchiveException::Cause::BadIndex);
            }
            continue;
        }
        ASSERT_TRUE(event.Read(in));
        EXPECT_EQ(event.GetDataKind(), c.kind);
        EXPECT_EQ(event.GetDataBytes(), c.held);
        // Writing again stores the held bytes, not the ones read: a kind-0 record with 7, 8, 9
        // comes out with 0, 0, 0.
        EXPECT_EQ(Written(event), AudioRecord(c.kind, c.held[0], c.held[1], c.held[2]));
    }
    // The data bytes cut off.
    Bytes cut = AudioRecord(1, 7, 8, 9);
    // One missing byte, 50 instead of 51, must already make the read throw.
    cut.pop_back();
    KelAudioEvent event(nullptr, nullptr);
    KelArchive in(cut);
    EXPECT_THROW(event.Read(in), KelArchiveException);
}

// A document with one graphics block that holds one audio event with data 4, 5, 6, displayed at
// 500.
struct BlockWithAudio {
    BlockWithAudio()
    {
        KelRegisterAudioEventMaker(registry.Get());
        SoundTestTrack* track = AddTestTrack(root, kKelTrackTypeGraphics);
        auto owned = std::make_unique<KelGraphicsBlock>(&root, track, 0, 3000);
        block = owned.get();
        // The track takes over the block here; the plain pointer kept in the member stays for
        // access only.
        track->AddEntryTail(owned.release(), false);
        // An event with data comes only from a record.
        auto event = std::make_unique<KelAudioEvent>(&root, nullptr);
        KelArchive in(AudioRecord(1, 4, 5, 6));
        event->Read(in);
        event->SetDisplayTime(500, true, block);
        block->AddEventTail(event.release(), false);
    }

    // Declared before the document, so the registration is in place first and is destroyed after
    // it.
    KelRegistryOverlay registry;
    SoundTestRoot root;
    KelGraphicsBlock* block = nullptr;
};

TEST(AudioEvent, BlocksMakeItForEveryKindOfTheAudioClassAndReadItBack)
{
    BlockWithAudio doc;
    // Both codes must lead to the same event class, which the cast checks on a made object.
    for (std::uint32_t code : {0x20000u, 0x20004u}) {
        SCOPED_TRACE(code);
        KelEventMaker maker = KelFindEventMaker(code);
        ASSERT_NE(maker, nullptr);
        EXPECT_NE(dynamic_cast<KelAudioEvent*>(maker(&doc.root, doc.block).get()), nullptr);
    }
    const Bytes stored = Written(*doc.block);
    // The second block has no track and starts empty, so its event can only come from the stored
    // bytes through the registered maker.
    KelGraphicsBlock copy(&doc.root, nullptr, 0, 3000);
    KelArchive in(stored);
    ASSERT_TRUE(copy.Read(in));
    ASSERT_EQ(copy.GetEventCount(), 1);
    const auto* event = dynamic_cast<const KelAudioEvent*>(copy.GetEventAt(0));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetDisplayTime(), 500u);
    EXPECT_EQ(event->GetDataBytes(), (KelAudioEvent::DataBytes{4, 5, 6}));
    EXPECT_EQ(Written(copy), stored);
}

TEST(AudioEvent, UndoOfADeletionBringsTheEventBackWithItsData)
{
    BlockWithAudio doc;
    const Bytes before = Written(*doc.block);
    {
        // The braces end the undo scope before Undo is called below.
        KelUndoScope step(doc.root, 0);
        ASSERT_TRUE(doc.block->DeleteEventAtIndex(0, true));
    }
    EXPECT_EQ(doc.block->GetEventCount(), 0);
    doc.root.Undo();
    ASSERT_EQ(doc.block->GetEventCount(), 1);
    // Comparing the whole block's bytes also covers the event's time and data, not just its
    // presence.
    EXPECT_EQ(Written(*doc.block), before);
}

} // namespace
