#include "core/KelEdition.h"
#include "core/KelModelRegistry.h"
#include "core/KelUnknownTrack.h"
#include "platform/KelCodePage.h"
#include "platform/KelLibraryFolder.h"
#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

struct Installed {
    std::int32_t edition;
    int codePage;
    KelLanguage language;
};

Installed Now()
{
    return {KelGetCurrentEdition(), KelGetSystemCodePage(), KelGetStringLanguage()};
}

void ExpectNow(const Installed& expected)
{
    const Installed now = Now();
    EXPECT_EQ(now.edition, expected.edition);
    EXPECT_EQ(now.codePage, expected.codePage);
    EXPECT_EQ(now.language, expected.language);
}

} // namespace

// Platform and the string table keep what the installed registry says, and get the outer registry's
// values back when a nested one goes, whichever of its values the inner one changed.
TEST(ModelRegistry, NestedScopesInstallAndPutBackTheValuesBelowCore)
{
    const Installed outside = Now();
    {
        KelTestRegistry outer;
        outer->SetEdition(kKelEditionArvo);
        ExpectNow({kKelEditionArvo, 932, KelLanguage::English});
        {
            KelRegistryOverlay inner;
            ExpectNow({kKelEditionArvo, 932, KelLanguage::English});
            inner->SetEdition(kKelEditionKorean);
            ExpectNow({kKelEditionKorean, 949, KelLanguage::English});
            EXPECT_TRUE(inner->SetCodePageOverride(1252));
            inner->SetStringLanguage(KelLanguage::Japanese);
            ExpectNow({kKelEditionKorean, 1252, KelLanguage::Japanese});
            // A refused override keeps the one before.
            EXPECT_FALSE(inner->SetCodePageOverride(437));
            EXPECT_EQ(inner->GetCodePageOverride(), 1252);
            EXPECT_EQ(KelGetSystemCodePage(), 1252);
        }
        ExpectNow({kKelEditionArvo, 932, KelLanguage::English});
        EXPECT_EQ(outer->GetCodePageOverride(), 0);
    }
    ExpectNow(outside);
}

// A registry that is not installed changes nothing below core.
TEST(ModelRegistry, ARegistryNotInstalledLeavesTheInstalledValues)
{
    const Installed outside = Now();
    KelModelRegistry registry;
    registry.SetEdition(kKelEditionChinese);
    EXPECT_TRUE(registry.SetCodePageOverride(949));
    registry.SetStringLanguage(KelLanguage::Japanese);
    ExpectNow(outside);
    EXPECT_EQ(registry.GetEdition(), kKelEditionChinese);
}

// The folder libraries load from is the installed registry's, like the values above; one that is not
// installed changes nothing.
TEST(ModelRegistry, TheLibraryFolderFollowsTheInstalledRegistry)
{
    const std::string outside = KelLibraryFolder::Get();
    {
        KelTestRegistry outer;
        outer->SetLibraryFolder("/opt/a");
        EXPECT_EQ(KelLibraryFolder::PathOf("emu"), "/opt/a/emu.so");
        {
            KelRegistryOverlay inner;
            EXPECT_EQ(inner->GetLibraryFolder(), "/opt/a");
            inner->SetLibraryFolder("/opt/b");
            EXPECT_EQ(KelLibraryFolder::Get(), "/opt/b");
        }
        EXPECT_EQ(KelLibraryFolder::Get(), "/opt/a");
        KelModelRegistry loose;
        loose.SetLibraryFolder("/opt/c");
        EXPECT_EQ(KelLibraryFolder::Get(), "/opt/a");
    }
    EXPECT_EQ(KelLibraryFolder::Get(), outside);
}

namespace {
class CountingSink : public KelMessageSink {
public:
    int Show(const KelMessage& message) override
    {
        ids.push_back(message.stringId);
        return kKelAnswerOk;
    }
    std::vector<std::uint32_t> ids;
};
} // namespace

// Messages go to the installed registry's sink; without one, to what was installed before it (a
// recorder here), also after a sink was set and taken away again.
TEST(ModelRegistry, MessagesGoToTheRegistrysSinkWhileItIsInstalled)
{
    KelMessageRecorder before;
    CountingSink sink;
    {
        KelTestRegistry registry;
        KelMessageBoxId(1);
        registry->SetMessageSink(&sink);
        KelMessageBoxId(2);
        {
            KelRegistryOverlay copy;
            KelMessageBoxId(3);
            copy->SetMessageSink(nullptr);
            KelMessageBoxId(4);
        }
        KelMessageBoxId(5);
        registry->SetMessageSink(nullptr);
        KelMessageBoxId(6);
        registry->SetMessageSink(&sink);
    }
    KelMessageBoxId(7);
    EXPECT_EQ(before.Ids(), (std::vector<std::uint32_t>{1, 6, 7}));
    EXPECT_EQ(sink.ids, (std::vector<std::uint32_t>{2, 3, 4, 5}));
}

namespace {
template <int Tag> std::unique_ptr<KelTrack> MakeTagged(KelDataRoot* root)
{
    auto track = std::make_unique<KelUnknownTrack>(root);
    track->SetTrackNumber(Tag);
    return track;
}
} // namespace

// Each track class has its own maker; a type code that is not one class alone has none.
TEST(ModelRegistry, TrackMakersByClass)
{
    KelModelRegistry registry;
    const std::uint32_t classes[] = {0x10000, 0x20000, 0x40000, 0x80000, 0x100000};
    const KelTrackMaker makers[] = {&MakeTagged<1>, &MakeTagged<2>, &MakeTagged<3>, &MakeTagged<4>,
                                    &MakeTagged<5>};
    for (int i = 0; i < 5; ++i) {
        registry.SetTrackMaker(classes[i], makers[i]);
    }
    for (std::uint32_t other : {0u, 0x8000u, 0x30000u, 0x200000u, 0x10001u}) {
        SCOPED_TRACE(other);
        registry.SetTrackMaker(other, &MakeTagged<9>);
        EXPECT_EQ(registry.GetTrackMaker(other), nullptr);
    }
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(registry.GetTrackMaker(classes[i]), makers[i]);
        EXPECT_EQ(registry.GetTrackMaker(classes[i])(nullptr)->GetTrackNumber(), i + 1);
    }
    registry.SetTrackMaker(0x40000, nullptr);
    EXPECT_EQ(registry.GetTrackMaker(0x40000), nullptr);
    EXPECT_EQ(registry.GetTrackMaker(0x80000), makers[3]);
}

// A copy is independent of the registry it was made from.
TEST(ModelRegistry, ACopyChangesAloneAndAnOverlayLeavesTheInstalledOne)
{
    KelTestRegistry installed;
    installed->SetTrackMaker(0x10000, &MakeTagged<1>);
    {
        KelRegistryOverlay overlay;
        EXPECT_EQ(overlay->GetTrackMaker(0x10000), &MakeTagged<1>);
        overlay->SetTrackMaker(0x10000, &MakeTagged<2>);
        overlay->SetPlayMode(kKelPlayModeBoard);
        EXPECT_EQ(KelCurrentModelRegistry().GetTrackMaker(0x10000), &MakeTagged<2>);
        EXPECT_EQ(installed->GetTrackMaker(0x10000), &MakeTagged<1>);
    }
    EXPECT_EQ(&KelCurrentModelRegistry(), &installed.Get());
    EXPECT_EQ(KelCurrentModelRegistry().GetTrackMaker(0x10000), &MakeTagged<1>);
    EXPECT_EQ(KelCurrentModelRegistry().GetPlayMode(), kKelPlayModeTq7Emulator);
}
