// Voice and audio events made in a graphics block: they go in once a score track takes them, the
// document gets its score track when it has none, and nothing goes in when no track can take them.
#include "ScoreAccessorSupport.h"

#include "core/KelAccessGuard.h"
#include "graphics/KelEventFactory.h"
#include "graphics/KelGraphicsEventEditor.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

namespace {

constexpr std::uint32_t kVoiceEventType = kKelEventClassScore | 256;
constexpr std::uint32_t kAudioEventType = kKelEventClassScore | 512;

// A score-class event whose sheet answers OK (the real ones are the voice library's).
class SheetAcceptedEvent : public KelEvent {
public:
    SheetAcceptedEvent(KelDataRoot* root, KelBlock* block, std::uint32_t type) : KelEvent(root, block)
    {
        SetTypeCode(type);
    }
    std::unique_ptr<KelEvent> Clone() const override { return std::make_unique<SheetAcceptedEvent>(*this); }
    void CopyFrom(const KelEvent&) override {}
    bool Edit(KelWindowRef, KelBlock*, int) override { return true; }
};

template <std::uint32_t Type> std::unique_ptr<KelEvent> Make(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<SheetAcceptedEvent>(root, block, Type);
}

int CountScoreTracks(const KelDataRoot& root)
{
    int count = 0;
    for (const KelTrack* track : root.GetTracks()) {
        count += track->GetTypeCode() == kKelTrackTypeScore ? 1 : 0;
    }
    return count;
}

struct BlockDocument {
    BlockDocument()
    {
        KelRegisterEventMaker(registry.Get(), kVoiceEventType, &Make<kVoiceEventType>);
        KelRegisterEventMaker(registry.Get(), kAudioEventType, &Make<kAudioEventType>);
        MakeNewDocument(root);
        KelGraphicsTrack* track = GraphicsTrackOf(root);
        block = new KelGraphicsBlock(&root, track, 0, 3000);
        track->InsertEntrySorted(block, false);
    }

    KelMessageRecorder messages;
    ProgramStandIn program;
    // Installed last: the registry in force holds the two makers.
    KelRegistryOverlay registry;
    KelDataRoot root;
    KelGraphicsBlock* block = nullptr;
};

TEST(BlockScoreEvents, AVoiceOrAudioEventGoesInOnceTheScoreTrackMadeForItTakesIt)
{
    for (const std::uint32_t type : {kVoiceEventType, kAudioEventType}) {
        SCOPED_TRACE(type);
        BlockDocument doc;
        KelEvent* made = KelGraphicsEventEditor(doc.block).AddEventOfType(type, nullptr, 500);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(CountScoreTracks(doc.root), 1) << "the document had none: one is added";
        ASSERT_EQ(doc.block->GetEventCount(), 1) << "in the block once";
        EXPECT_EQ(doc.block->GetEventAt(0), made);
        EXPECT_EQ(made->GetDisplayTime(), 500u);
        EXPECT_TRUE(doc.messages.Ids().empty());
        // A second one finds the track there.
        ASSERT_NE(KelGraphicsEventEditor(doc.block).AddEventOfType(type, nullptr, 900), nullptr);
        EXPECT_EQ(CountScoreTracks(doc.root), 1);
        EXPECT_EQ(doc.block->GetEventCount(), 2);
        // The insert is its own step.
        doc.root.Undo();
        EXPECT_EQ(doc.block->GetEventCount(), 1);
    }
}

TEST(BlockScoreEvents, WithoutATrackToTakeItTheEventStaysOut)
{
    struct Case {
        const char* name;
        std::int32_t trackContentsType; // 0: no score track
        bool inContext;
    };
    const Case cases[] = {
        {"the score track is of another contents type", 0x42, false},
        {"no track, and an edit in progress may not add one", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BlockDocument doc;
        if (c.trackContentsType != 0) {
            AddRealScoreTrack(doc.root, 6, c.trackContentsType);
        }
        const int tracksBefore = CountScoreTracks(doc.root);
        const std::size_t stepsBefore = doc.root.GetGroupCount(1);
        KelEvent* made = nullptr;
        {
            KelAccessGuard editing(&doc.root, &doc.root, 5);
            if (!c.inContext) {
                editing.Restore();
            }
            made = KelGraphicsEventEditor(doc.block).AddEventOfType(kVoiceEventType, nullptr, 500);
        }
        EXPECT_EQ(made, nullptr);
        EXPECT_EQ(doc.block->GetEventCount(), 0);
        EXPECT_EQ(CountScoreTracks(doc.root), tracksBefore);
        EXPECT_EQ(doc.root.GetGroupCount(1), stepsBefore);
        EXPECT_TRUE(doc.messages.Ids().empty());
    }
}

} // namespace
