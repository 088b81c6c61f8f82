/*
 * Checks when a document root calls its parts and what happens when one is missing. Factories go
 * into a registry, the registry is installed for the length of a test, and the root then builds a
 * logging part for each registered slot. The parts write each hook with their slot number into a
 * shared log, so a test can compare the exact order of calls, destruction included.
 */
#include "DocTestObjects.h"

#include "core/KelArchive.h"
#include "core/KelModelRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Each part records the hooks it hears, with its slot, into one log.
std::vector<std::string> g_log;

// The slot is a template parameter so that each slot gets a class of its own; asking for one
// slot's part as the other slot's class can then fail.
template <KelRootPartId Slot> class LoggingPart : public KelRootPart {
public:
    void ResetContents(KelDataRoot&, const KelDocumentSettings&) override { Log("reset"); }
    void ResetTerminal(KelDataRoot&) override { Log("terminal"); }
    void LoadTempFiles(KelDataRoot&) override { Log("load"); }
    void SaveTempFiles(const KelDataRoot&) const override { Log("save"); }
    void StoreSettings(const KelDataRoot&, KelStoredSettings&) const override { Log("store"); }
    ~LoggingPart() override { Log("gone"); }

private:
    static void Log(const char* hook) { g_log.push_back(hook + std::to_string(static_cast<int>(Slot))); }
};

// Gives one plain function for each slot, whose address can be registered as a factory.
template <KelRootPartId Slot> std::unique_ptr<KelRootPart> MakeLogging(KelDataRoot&)
{
    return std::make_unique<LoggingPart<Slot>>();
}

class RootPartFixture : public ::testing::Test {
protected:
    RootPartFixture()
    {
        // The log outlives each test, so entries left by an earlier one are dropped before a new
        // root is made.
        g_log.clear();
        // Registered out of slot order: the root still runs them in slot order.
        registry.SetRootPartFactory(KelRootPartId::ContentsInfo, &MakeLogging<KelRootPartId::ContentsInfo>);
        registry.SetRootPartFactory(KelRootPartId::DisplayConfig, &MakeLogging<KelRootPartId::DisplayConfig>);
    }

    KelModelRegistry registry;
    // Declared after the registry, so it is built from a complete one and destroyed before it.
    KelModelRegistryScope installed{registry};
};

} // namespace

TEST_F(RootPartFixture, HooksRunInSlotOrderAtEachChangeOfTheContents)
{
    const std::string display = std::to_string(static_cast<int>(KelRootPartId::DisplayConfig));
    const std::string contents = std::to_string(static_cast<int>(KelRootPartId::ContentsInfo));
    {
        TestRoot root;
        EXPECT_NE(root.FindPart(KelRootPartId::DisplayConfig), nullptr);
        EXPECT_EQ(root.FindPart(KelRootPartId::TempoMap), nullptr);
        EXPECT_EQ(g_log,
                  (std::vector<std::string>{"reset" + display, "reset" + contents, "terminal" + display,
                                            "terminal" + contents, "load" + display, "load" + contents}));
        g_log.clear();
        root.Reinitialise();
        EXPECT_EQ(g_log, (std::vector<std::string>{"reset" + display, "reset" + contents,
                                                   "terminal" + display, "terminal" + contents}));
        g_log.clear();
        root.ClearContents();
        EXPECT_EQ(g_log, (std::vector<std::string>{"store" + display, "store" + contents, "reset" + display,
                                                   "reset" + contents}));
        g_log.clear();
        // While a document is being opened the settings and the temporary files keep what they hold.
        root.SetCurrentContext(kKelContextOpening);
        root.ClearContents();
        EXPECT_EQ(g_log, (std::vector<std::string>{"reset" + display, "reset" + contents}));
        // With the opening context gone, the destructor stores the settings and saves the
        // temporary files, as the last expected log shows.
        root.SetCurrentContext(kKelContextNone);
        g_log.clear();
    }
    // Each hook runs over both parts before the next hook starts. Saving comes after the reset, so
    // it sees parts that are already reset, and the parts are destroyed in reverse slot order.
    EXPECT_EQ(g_log, (std::vector<std::string>{"store" + display, "store" + contents, "reset" + display,
                                               "reset" + contents, "save" + display, "save" + contents,
                                               "gone" + contents, "gone" + display}));
}

TEST_F(RootPartFixture, AMissingPartOrFormatIsALogicErrorNotACrash)
{
    TestRoot root;
    EXPECT_THROW(root.GetPart<KelRootPart>(KelRootPartId::TempoMap), KelMissingRootPart);
    // A part of another class under the slot is as missing as none.
    EXPECT_THROW(root.GetPart<LoggingPart<KelRootPartId::ContentsInfo>>(KelRootPartId::DisplayConfig),
                 KelMissingRootPart);
    EXPECT_NO_THROW(root.GetPart<LoggingPart<KelRootPartId::DisplayConfig>>(KelRootPartId::DisplayConfig));
    // A plain root cannot write or measure a file, and says so by throwing.
    KelDataRoot plain;
    KelArchive archive;
    EXPECT_THROW(plain.WriteFile(archive, false), std::logic_error);
    EXPECT_THROW(plain.GetFileSize(true), std::logic_error);
}
