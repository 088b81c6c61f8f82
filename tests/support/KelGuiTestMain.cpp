// main() of every GUI test program: a wx application without a main window, whose asserts fail the
// running test instead of opening a dialog. Listing the tests (gtest_discover_tests at build time, where
// there is no display) skips the toolkit altogether.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/init.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace {

class KelWxAssertion : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

void ThrowOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg)
{
    throw KelWxAssertion(std::string(file.utf8_str()) + ":" + std::to_string(line) + " " +
                         std::string(func.utf8_str()) + ": assert \"" + std::string(cond.utf8_str()) +
                         "\" " + std::string(msg.utf8_str()));
}

class KelTestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

bool ListingOnly(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--gtest_list_tests") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Checked before gtest takes its flags out of argv.
    const bool listing = ListingOnly(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    if (listing) {
        return RUN_ALL_TESTS();
    }
    wxApp::SetInstance(new KelTestApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "cannot start the toolkit (is there a display?)\n");
        return 1;
    }
    wxSetAssertHandler(ThrowOnAssert);
    const int rc = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return rc;
}
