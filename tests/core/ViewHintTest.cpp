/*
 * Checks which record each view hint code carries, and that a hint can be built only by the
 * constructor for that record. One table pairs the accepted codes with their records, and Build()
 * turns a record kind into a constructor call, so trying each code with each kind covers both the
 * match and the refusals. A built hint must return its own object and number, and null, -1 or 0
 * from the getters of other records. Codes outside the table must be Unknown and make the
 * constructors throw.
 */
#include "DocTestObjects.h"

#include "core/KelViewHint.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

struct HintCase {
    std::uint32_t code;
    KelHintRecord record;
};

// The upper 16 bits group the codes, but the groups have gaps: 0x20005 and 0x50004 are absent. A
// range check on the lower bits would therefore accept too much. A newly accepted code needs a row
// here to be tested.
const HintCase kHintCases[] = {
    {0x10000000, KelHintRecord::None},   {0x20000, KelHintRecord::Event},
    {0x20001, KelHintRecord::Event},     {0x20002, KelHintRecord::Event},
    {0x20003, KelHintRecord::Event},     {0x20004, KelHintRecord::Event},
    {0x20006, KelHintRecord::Event},     {0x30000, KelHintRecord::Block},
    {0x30001, KelHintRecord::Block},     {0x30002, KelHintRecord::Block},
    {0x30003, KelHintRecord::Block},     {0x30004, KelHintRecord::Block},
    {0x40000, KelHintRecord::Track},     {0x40001, KelHintRecord::Track},
    {0x40002, KelHintRecord::Track},     {0x40003, KelHintRecord::Track},
    {0x50003, KelHintRecord::DataRoot},  {0x50005, KelHintRecord::DataRoot},
    {0x60000, KelHintRecord::DataRoot},  {0x60001, KelHintRecord::DataRoot},
    {0x70000, KelHintRecord::TrackItem}, {0x70001, KelHintRecord::TrackItem},
    {0x70002, KelHintRecord::TrackItem}, {0x70003, KelHintRecord::TrackItem},
};

// Builds `code` with the constructor of `record`, using recognisable pointers and numbers.
std::unique_ptr<KelViewHint> Build(KelHintRecord record, std::uint32_t code, TestTrack* track,
                                   TestEntry* entry, TestItem* item, TestRoot* root)
{
    // The numbers 3, 4, 5 and 6 differ by kind, so a getter that reads another kind's number is
    // caught.
    switch (record) {
    case KelHintRecord::None:
        return std::make_unique<KelViewHint>(code);
    case KelHintRecord::Track:
        return std::make_unique<KelTrackHint>(code, track, 3);
    case KelHintRecord::Block:
        return std::make_unique<KelBlockHint>(code, entry, 4);
    case KelHintRecord::TrackItem:
        return std::make_unique<KelTrackItemHint>(code, item, 5);
    case KelHintRecord::Event:
        return std::make_unique<KelEventHint>(code, entry, 6);
    case KelHintRecord::DataRoot:
        return std::make_unique<KelDataRootHint>(code, root);
    default:
        return nullptr;
    }
}

} // namespace

TEST(ViewHint, EveryCodeIsBuiltByItsConstructorWithItsRecordOnly)
{
    TestRoot root;
    // These objects outlive the hints built from them, and only their addresses are compared.
    TestTrack track(&root, kKelTrackTypeGraphics);
    TestEntry entry(&root, &track, 0, 3000);
    TestItem item(0, 0);
    const KelHintRecord kinds[] = {KelHintRecord::None,      KelHintRecord::Track, KelHintRecord::Block,
                                   KelHintRecord::TrackItem, KelHintRecord::Event, KelHintRecord::DataRoot};
    for (const HintCase& c : kHintCases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KelGetHintRecord(c.code), c.record);
        for (KelHintRecord kind : kinds) {
            // Of the six kinds, five must throw for a given code and one must build.
            if (kind != c.record) {
                EXPECT_THROW(Build(kind, c.code, &track, &entry, &item, &root), std::invalid_argument);
                continue;
            }
            std::unique_ptr<KelViewHint> hint = Build(kind, c.code, &track, &entry, &item, &root);
            EXPECT_EQ(hint->GetCode(), c.code);
            EXPECT_EQ(hint->GetTrack(), kind == KelHintRecord::Track ? &track : nullptr);
            EXPECT_EQ(hint->GetTrackIndex(), kind == KelHintRecord::Track ? 3 : -1);
            EXPECT_EQ(hint->GetEntry(), kind == KelHintRecord::Block ? &entry : nullptr);
            EXPECT_EQ(hint->GetEntryIndex(), kind == KelHintRecord::Block ? 4 : -1);
            EXPECT_EQ(hint->GetItem(), kind == KelHintRecord::TrackItem ? &item : nullptr);
            EXPECT_EQ(hint->GetEvent(), kind == KelHintRecord::Event ? &entry : nullptr);
            // Track items and events share this getter, which gives 5 or 6 here and 0 for the
            // other kinds.
            EXPECT_EQ(hint->GetValue(), kind == KelHintRecord::TrackItem ? 5
                                        : kind == KelHintRecord::Event   ? 6
                                                                         : 0);
            EXPECT_EQ(hint->GetDataRoot(), kind == KelHintRecord::DataRoot ? &root : nullptr);
        }
    }
}

TEST(ViewHint, CodesOutsideTheListAreRefused)
{
    TestRoot root;
    // 0x20005 and 0x50004 lie in gaps between accepted codes, while 0x30005, 0x40004 and 0x70004
    // are one past the last of their group.
    for (std::uint32_t code : {0u, 0x20005u, 0x30005u, 0x40004u, 0x50004u, 0x70004u}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(KelGetHintRecord(code), KelHintRecord::Unknown);
        EXPECT_THROW(KelDataRootHint(code, &root), std::invalid_argument);
        // The braces matter: with parentheses the statement would declare a variable named code
        // instead of building a hint from it.
        EXPECT_THROW(KelViewHint{code}, std::invalid_argument);
    }
}
