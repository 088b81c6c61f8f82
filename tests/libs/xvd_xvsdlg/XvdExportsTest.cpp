// The library as the program sees it: loaded by its file, exports bound by name.
#include "libs/xvd_xvsdlg/XvdXvsDll.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <string>

namespace {

// The library is loaded once for the whole suite, so state kept inside it carries over from one
// test to the next. A test should set up what it later reads back.
class XvdExportsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // RTLD_NOW resolves the library's undefined functions at load time, so a missing one fails
        // here and not in a later call. RTLD_LOCAL keeps its symbols out of the global lookup.
        s_module = ::dlopen(VOSK_TEST_XVD_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(s_module, nullptr) << ::dlerror();
    }
    static void TearDownTestSuite()
    {
        if (s_module) {
            ::dlclose(s_module);
            s_module = nullptr;
        }
    }
    // The cast is unchecked, so Fn has to match the export's real signature. A missing name gives
    // null, which the tests check before the first call through the pointer.
    template <typename Fn>
    static Fn Bind(const char* name)
    {
        return reinterpret_cast<Fn>(::dlsym(s_module, name));
    }
    static void* s_module;
};

void* XvdExportsTest::s_module = nullptr;

TEST_F(XvdExportsTest, AllSixExportsAreThereByName)
{
    for (const char* name : {"XvdXvsDll_GetDlgObj", "XvdXvsDll_GetDlgData", "XvdXvsDll_OpenDlg",
                             "XvdXvsDll_CtrlScriptEditDlg", "XvdXvsDll_CtrlXVScript", "XvdXvsDll_CntXVScript"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(::dlsym(s_module, name), nullptr);
    }
    EXPECT_EQ(::dlsym(s_module, "XvsFrame"), nullptr) << "only the exports are visible";
}

TEST_F(XvdExportsTest, EditDialogCancelsAndHandsBackTheScriptItWasGiven)
{
    auto edit = Bind<XvdCtrlScriptEditDlgFn>("XvdXvsDll_CtrlScriptEditDlg");
    auto getData = Bind<XvdGetDlgDataFn>("XvdXvsDll_GetDlgData");
    ASSERT_TRUE(edit && getData);
    struct Case {
        std::int32_t language;
        const char* script;
        const char* name;
        const char* path;
        std::int32_t generation;
    };
    const Case cases[] = {
        {kXvsLanguageRomaji, "XV#Gkonnichiwa", "greeting", nullptr, 7},
        {kXvsLanguageChinese, "XV#Cni3 hao3", "hello", "/tmp/a.xvs", 5},
        {0, "XV#Zunknown", "", nullptr, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        // The record only points at the text, so this string has to live until the last read of
        // the record.
        const std::string script = c.script;
        XvsScriptRecord record{};
        record.languageCode = c.language;
        record.scriptText = script.c_str();
        // The length passed in counts the closing zero, while the length handed back does not:
        // "XV#Gkonnichiwa" goes in as 15 and returns as 14. The name length leaves the zero out in
        // both directions.
        record.scriptLength = static_cast<std::int32_t>(script.size() + 1);
        record.name = c.name;
        record.nameLength = static_cast<std::int32_t>(std::strlen(c.name));
        record.filePath = c.path;
        EXPECT_EQ(edit(&record, nullptr, 0, "/lib/T7_EmuRmw7.so", 129, c.generation), kXvsDialogCancel);
        ASSERT_NE(record.resultText, nullptr);
        EXPECT_EQ(std::string(record.resultText, static_cast<std::size_t>(record.resultLength)), script);
        EXPECT_STREQ(record.resultName, c.name);
        EXPECT_EQ(record.resultNameLength, static_cast<std::int32_t>(std::strlen(c.name)));
        // A null path comes back as an empty string, not as null.
        EXPECT_STREQ(record.resultPath, c.path ? c.path : "");

        // The start values differ from the expected answers, so the checks on unchanged and volume
        // only pass if the call wrote them.
        std::int32_t unchanged = 0, voice = -1, volume = -1, limits = -1;
        const char* text = nullptr;
        const char* path = nullptr;
        getData(&unchanged, &text, &path, &voice, &volume, &limits);
        EXPECT_EQ(unchanged, 1);
        EXPECT_EQ(volume, 100);
        EXPECT_STREQ(text, c.script);
    }
}

TEST_F(XvdExportsTest, ControlAnswersAProcessorFailureAndUnknownOperationsSucceed)
{
    auto control = Bind<XvdCtrlXVScriptFn>("XvdXvsDll_CtrlXVScript");
    ASSERT_NE(control, nullptr);
    const std::string script = "XV#Jabc";
    // Operations 0 to 10 are the known range and must report a failure; 11 and -1 lie just outside
    // it and must return 0. The result text is set in both cases.
    for (std::int32_t op : {0, 2, 3, 10, 11, -1}) {
        SCOPED_TRACE(op);
        XvsScriptRecord record{};
        record.scriptText = script.c_str();
        std::int32_t parameter = 0;
        const std::int32_t result = control(&record, op, &parameter);
        if (op >= 0 && op <= 10) {
            EXPECT_NE(result, 0) << "a conversion that did not run must not look like success";
        } else {
            EXPECT_EQ(result, 0);
        }
        EXPECT_NE(record.resultText, nullptr);
    }
}

TEST_F(XvdExportsTest, CountAnswersMinusOne)
{
    auto count = Bind<XvdCntXVScriptFn>("XvdXvsDll_CntXVScript");
    ASSERT_NE(count, nullptr);
    const std::string script = "XV#Jabc";
    XvsScriptRecord record{};
    record.languageCode = kXvsLanguageKana;
    record.scriptText = script.c_str();
    record.scriptLength = static_cast<std::int32_t>(script.size() + 1);
    // The record is filled in completely, so the -1 is not the answer to missing input.
    EXPECT_EQ(count(&record), -1);
}

TEST_F(XvdExportsTest, OpenDialogCancelsAndKeepsTheDialogObject)
{
    auto open = Bind<XvdOpenDlgFn>("XvdXvsDll_OpenDlg");
    auto object = Bind<XvdGetDlgObjFn>("XvdXvsDll_GetDlgObj");
    ASSERT_TRUE(open && object);
    void* first = object();
    // The dialog is cancelled, yet the volume of 90 given here is kept and read back below.
    EXPECT_EQ(open(1, "XV#Ktext", nullptr, nullptr, 90, kXvsLanguageKorean, 0), kXvsDialogCancel);
    EXPECT_EQ(object(), first);
    auto getData = Bind<XvdGetDlgDataFn>("XvdXvsDll_GetDlgData");
    std::int32_t volume = 0;
    // Null is passed for the values that are not wanted; getData has to skip them.
    getData(nullptr, nullptr, nullptr, nullptr, &volume, nullptr);
    EXPECT_EQ(volume, 90);
}

} // namespace
