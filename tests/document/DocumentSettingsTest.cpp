/*
 * Checks how a document's contents information travels between the settings and KelDataRoot.
 * MemoryEnvironment stands in for the settings store, with numbers and texts in two maps keyed
 * "section/key". A root built on it takes its starting values from there, and ClearContents stores
 * the current values and starts the document afresh from them. Each environment is declared before
 * the root that is given its address, so it outlives that root.
 */
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelDataRoot.h"
#include "tests/document/DocumentTestSupport.h"
#include "tests/support/KelEditionScope.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace {

std::string RectBytes(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    const std::int32_t rect[4] = {left, top, right, bottom};
    // The length is passed explicitly because small numbers hold zero bytes, at which a plain C
    // string would end. The result is 16 bytes in the machine's byte order, and
    // MemoryEnvironment::ReadIniStruct refuses a text whose length differs from the size asked
    // for.
    return std::string(reinterpret_cast<const char*>(rect), sizeof rect);
}

} // namespace

// What a new document took from the settings.
struct Taken {
    // TakenBy and the case table fill this struct by position. Neighbours of one type, such as
    // manager and manage, would swap without a compile error, so a new or moved field must be
    // changed in all three places.
    std::int32_t codeType, copyStatus, editStatus, dataType;
    std::string carrier, copyright, vendor, manager, manage;
    KelRect origin;
    std::int32_t originFlags, originEnabled, quantizeTime, quantizeMeter;
};

Taken TakenBy(const KelDataRoot& root)
{
    const KelContentsInfo& info = KelContentsInfoOf(root);
    return {info.codeType,
            info.copyStatus,
            info.editStatus,
            info.dataType,
            info.carrier,
            info.copyright,
            info.vendor,
            info.copyrightManager,
            info.managementInfo,
            info.originDesignation.GetRect(),
            info.originDesignation.flags,
            info.originDesignation.enabled,
            root.GetQuantizeTime(),
            root.GetQuantizeMeter()};
}

// A new document starts from the "Contents Info" and "Main Window" settings; without them every value has
// its default (an edition whose class is 1 takes the character code from the settings).
TEST(DocumentSettings, NewDocumentTakesTheStoredValuesOrTheirDefaults)
{
    KelEditionScope edition(kKelEditionPellinor);
    // Both status values have the bits of 0xF8 set whatever was stored: 2 becomes 0xFA and 3
    // becomes 0xFB. The default copy status 253 is 0xFD, which already has them, so the OR leaves
    // it alone. Keys are matched as exact text, so "Offset Origin Coodinates" must keep this
    // spelling to be found.
    const struct {
        const char* name;
        std::map<std::string, int> ints;
        std::map<std::string, std::string> texts;
        Taken taken;
    } cases[] = {
        {"no settings",
         {},
         {},
         {-1, 253 | 0xF8, 0xF8, 2, "", "", "", "", "", {63, 63, 183, 193}, 10, 0, 1, 0}},
        {"stored settings",
         {{"Contents Info/Char Code", 128},
          {"Contents Info/Copy Status", 2},
          {"Contents Info/Edit Status", 3},
          {"Contents Info/AV", 5},
          {"Contents Info/Offset Origin Coodinates", 6},
          {"Contents Info/Offset Origin", 1},
          {"Main Window/Quantize Time", 4},
          {"Main Window/Quantize Meter", 2}},
         {{"Contents Info/Carrier", "carrier"},
          {"Contents Info/Copyright", "(c)"},
          {"Contents Info/Vendor", "vendor"},
          {"Contents Info/Manager Group", "group"},
          {"Contents Info/Manage Info", "manage"},
          {"Contents Info/Offset Origin Rect", RectBytes(1, 2, 30, 40)}},
         {128,
          2 | 0xF8,
          3 | 0xF8,
          5,
          "carrier",
          "(c)",
          "vendor",
          "group",
          "manage",
          {1, 2, 30, 40},
          6,
          1,
          4,
          2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh environment for each case keeps stored values from reaching the next one.
        MemoryEnvironment environment;
        environment.ints = c.ints;
        environment.texts = c.texts;
        // No further call is made on the root, so building it is enough to take the settings.
        KelDataRoot root(&environment);
        const Taken taken = TakenBy(root);
        // Fields are compared one by one, so a failure names the field that differs.
        EXPECT_EQ(taken.codeType, c.taken.codeType);
        EXPECT_EQ(taken.copyStatus, c.taken.copyStatus);
        EXPECT_EQ(taken.editStatus, c.taken.editStatus);
        EXPECT_EQ(taken.dataType, c.taken.dataType);
        EXPECT_EQ(taken.carrier, c.taken.carrier);
        EXPECT_EQ(taken.copyright, c.taken.copyright);
        EXPECT_EQ(taken.vendor, c.taken.vendor);
        EXPECT_EQ(taken.manager, c.taken.manager);
        EXPECT_EQ(taken.manage, c.taken.manage);
        EXPECT_EQ(taken.origin, c.taken.origin);
        EXPECT_EQ(taken.originFlags, c.taken.originFlags);
        EXPECT_EQ(taken.originEnabled, c.taken.originEnabled);
        EXPECT_EQ(taken.quantizeTime, c.taken.quantizeTime);
        EXPECT_EQ(taken.quantizeMeter, c.taken.quantizeMeter);
    }
}

// The stored "AV" value is held to the data types 2 to 7.
TEST(DocumentSettings, DataTypeIsHeldToItsRange)
{
    const struct {
        int stored;
        int dataType;
    } cases[] = {{-1, 2}, {2, 2}, {3, 3}, {6, 6}, {7, 7}, {9, 7}};
    // The values 2 and 7 are the ends that must pass unchanged, while -1 is raised to 2 and 9
    // lowered to 7.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        MemoryEnvironment environment;
        environment.ints["Contents Info/AV"] = c.stored;
        KelDataRoot root(&environment);
        EXPECT_EQ(KelContentsInfoOf(root).dataType, c.dataType);
    }
}

// Clearing the contents hands the document's values back to the settings for the next new document.
TEST(DocumentSettings, ClearingTheContentsStoresTheContentsInformation)
{
    KelEditionScope edition(kKelEditionPellinor);
    MemoryEnvironment environment;
    KelDataRoot root(&environment);
    KelContentsInfo& info = KelContentsInfoOf(root);
    info.codeType = 35;
    // Both status values already have the 0xF8 bits set, so they come back unchanged when the
    // cleared document reads them again.
    info.copyStatus = 0xF9;
    info.editStatus = 0xFA;
    info.dataType = 4;
    info.vendor = "vendor";
    info.managementInfo = "manage";
    // Four different numbers, so that an edge stored in the wrong place shows up in the bytes
    // compared below.
    info.originDesignation.left = 5;
    info.originDesignation.top = 6;
    info.originDesignation.right = 70;
    info.originDesignation.bottom = 80;
    info.originDesignation.flags = 9;
    info.originDesignation.enabled = 1;
    // Stores first and resets afterwards; in the other order the settings would receive the
    // defaults instead of the values set above.
    root.ClearContents();

    EXPECT_EQ(environment.ints["Contents Info/Char Code"], 35);
    // The whole byte is stored, not only its low three bits, which would be 1 here.
    EXPECT_EQ(environment.ints["Contents Info/Copy Status"], 0xF9);
    EXPECT_EQ(environment.ints["Contents Info/Edit Status"], 0xFA);
    EXPECT_EQ(environment.ints["Contents Info/AV"], 4);
    EXPECT_EQ(environment.ints["Contents Info/Offset Origin Coodinates"], 9);
    EXPECT_EQ(environment.ints["Contents Info/Offset Origin"], 1);
    EXPECT_EQ(environment.texts["Contents Info/Vendor"], "vendor");
    EXPECT_EQ(environment.texts["Contents Info/Manage Info"], "manage");
    EXPECT_EQ(environment.texts["Contents Info/Carrier"], "");
    // The rectangle is stored as its four raw numbers in the order left, top, right, bottom, the
    // same form the new-document test feeds in.
    EXPECT_EQ(environment.texts["Contents Info/Offset Origin Rect"], RectBytes(5, 6, 70, 80));
    // The cleared document starts from what was stored.
    EXPECT_EQ(KelContentsInfoOf(root).vendor, "vendor");
    // The information is fetched from the root again, so this sees the state after the reset: the
    // rectangle has made the full trip out to the settings and back.
    EXPECT_EQ(KelContentsInfoOf(root).originDesignation.GetRect(), (KelRect{5, 6, 70, 80}));
    // The quantize values are the bars' to store.
    EXPECT_EQ(environment.ints.count("Main Window/Quantize Time"), 0u);
}
