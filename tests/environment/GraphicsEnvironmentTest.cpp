/*
 * Checks the graphics environment as a list of terminals and as a source of answers about a
 * document. The first test writes terminal files into a temporary folder, loads them and looks
 * terminals up by index and by name. The second registers the environment, builds a document on
 * top of it and compares each answer with the one the free functions give for the same document.
 * The environment has to be registered before it can be reached through the global accessor, and
 * the document is made only after that.
 */
#include "GraphicsDocumentSupport.h"

#include "core/KelArchive.h"
#include "core/KelEdition.h"
#include "core/document/KelDocumentContent.h"
#include "core/environment/KelModelGraphicsEnvironment.h"
#include "core/environment/KelToolDocumentEnvironment.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelDocumentGeometry.h"
#include "graphics/KelGraphicsEnvironment.h"
#include "terminal/config/KelDefaultTerminal.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"
#include "tests/support/KelEditionScope.h"
#include "tests/support/KelTempDir.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Writes one terminal file that starts from the generic built-in profile. Name and size are set
// after the profile so that they stand; the height is the same for each file, so the tests tell
// terminals apart by width.
void WriteTerminal(const std::filesystem::path& path, const std::string& name, int width)
{
    KelDisplayConfig config;
    SetDefaultTerminalProfile(config, kKelEditionGeneric);
    config.SetName(name);
    config.SetDisplaySize({width, 200});
    KelArchive archive;
    config.Write(archive);
    archive.SaveFile(path.string());
}

TEST(GraphicsEnvironment, TerminalsAreTheBuiltInOneThenTheConfFilesByName)
{
    KelTempDir dir;
    const std::filesystem::path conf = std::filesystem::path(dir.Path()) / "conf";
    std::filesystem::create_directories(conf);
    // Written before Phone A, which must still come first in the loaded list.
    WriteTerminal(conf / "b.cfg", "Phone B", 176);
    WriteTerminal(conf / "a.cfg", "Phone A", 240);
    // The same name as the built-in terminal: the built-in one stays the one found.
    WriteTerminal(conf / "c.cfg", kKelDefaultTerminalName, 320);
    {
        // The inner block closes the stream, so the text is on disk before the folder is loaded.
        std::ofstream broken(conf / "broken.cfg", std::ios::binary);
        broken << "CDXF and nothing";
    }
    WriteTerminal(conf / "other.txt", "Not a terminal file", 100);

    KelModelGraphicsEnvironment environment;
    ASSERT_TRUE(environment.LoadTerminals(dir.Path(), kKelEditionGeneric));
    // The built-in terminal plus a.cfg, b.cfg and c.cfg. The broken file and the .txt file add
    // nothing, and neither makes the load fail.
    ASSERT_EQ(environment.GetTerminalCount(), 4u);
    EXPECT_EQ(environment.GetTerminalAt(0)->GetName(), kKelDefaultTerminalName);
    EXPECT_EQ(environment.GetTerminalAt(0)->GetDisplaySize().width, 120);
    EXPECT_EQ(environment.GetTerminalAt(1)->GetName(), "Phone A");
    EXPECT_EQ(environment.GetTerminalAt(2)->GetName(), "Phone B");
    // One past the last index answers null.
    EXPECT_EQ(environment.GetTerminalAt(4), nullptr);

    const struct {
        const char* name;
        int width; // 0: not found
    } cases[] = {{"Phone A", 240}, {"Phone B", 176}, {kKelDefaultTerminalName, 120}, {"phone a", 0}, {"", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const KelDisplayConfig* found = environment.FindTerminal(c.name);
        // Fails both when a terminal is missing and when one is found that should not be. "phone
        // a" shows that case counts, and the empty name matches nothing.
        ASSERT_EQ(found != nullptr, c.width != 0);
        if (found != nullptr) {
            EXPECT_EQ(found->GetDisplaySize().width, c.width);
            EXPECT_EQ(environment.GetTerminalName(*found), c.name);
        }
    }

    // No edition folder, or one without conf/: the built-in terminal alone.
    KelTempDir empty;
    for (const std::string& folder : {std::string(), empty.Path()}) {
        // Loading replaces the earlier list: the four terminals from above shrink to one, and the
        // second folder does not add another.
        ASSERT_TRUE(environment.LoadTerminals(folder, kKelEditionArvo));
        ASSERT_EQ(environment.GetTerminalCount(), 1u);
        EXPECT_EQ(environment.GetTerminalAt(0)->GetDisplayArea().top, 20)
            << "the edition's built-in terminal";
    }
}

TEST(GraphicsEnvironment, AnswersFromTheDocumentAndItsGraphicsTrack)
{
    KelModelGraphicsEnvironment environment;
    ASSERT_TRUE(environment.GetFontManager() != nullptr);
    ASSERT_TRUE(environment.LoadTerminals({}, kKelEditionGeneric));
    KelTestRegistry registry(&KelRegisterDocumentContent);
    environment.Register(registry.Get());
    KelEditionScope edition(kKelEditionGeneric);
    ASSERT_EQ(&KelGetGraphicsEnvironment(), &environment);
    KelToolDocumentEnvironment tool(environment, 0);

    // Declared after the tool environment it points to, so the document is destroyed first.
    KelDataRoot root(&tool);
    KelGraphicsTrack* track = MakeDocument(root);
    ASSERT_NE(track, nullptr);
    // Addresses are compared here: the environment must hand out the document's own configuration,
    // not an equal copy.
    EXPECT_EQ(environment.GetDocumentDisplayConfig(&root), &KelDisplayConfigOf(root));
    EXPECT_EQ(environment.GetTrackDisplayConfig(track), &KelDisplayConfigOf(root));
    EXPECT_EQ(environment.GetDocumentFont(&root), KelDocumentFontOf(root));
    EXPECT_NE(environment.GetDocumentFont(&root), nullptr) << "the document font comes from the fonts given";
    EXPECT_EQ(environment.GetDocumentDisplayConfig(nullptr), nullptr);

    // The geometry is the one the data accessor gives: the drawing size, the mapped origin, the area.
    track->SetAreaSize({100, 90});
    KelDisplayRect rect;
    // Filled by the free function as the reference for the environment's answer below.
    KelGetDisplayGeometry(root, rect);
    KelPlacementGeometry geometry;
    ASSERT_TRUE(environment.GetDisplayGeometry(&root, geometry));
    EXPECT_EQ(geometry.drawingSize.cx, rect.GetSize().cx);
    EXPECT_EQ(geometry.drawingSize.cy, rect.GetSize().cy);
    EXPECT_EQ(geometry.placement, rect.GetDisplayRect());
    EXPECT_EQ(geometry.areaSize.cx, 100);
    EXPECT_EQ(geometry.areaSize.cy, 90);
    EXPECT_FALSE(environment.GetDisplayGeometry(nullptr, geometry));
    EXPECT_EQ(environment.GetTrackAreaSize(track).cx, 100);

    KelRect bitmap;
    ASSERT_TRUE(environment.FindBitmapRect(track, 5, bitmap));
    EXPECT_EQ(bitmap, (KelRect{0, 0, 16, 2}));
    EXPECT_FALSE(environment.FindBitmapRect(track, 6, bitmap));
    // Id 5 has a rectangle but no image, so finding the one says nothing about the other.
    EXPECT_EQ(environment.FindImage(track, 5), nullptr);
    EXPECT_EQ(environment.FindImage(nullptr, 5), nullptr);
}

} // namespace
