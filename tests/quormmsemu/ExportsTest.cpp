// The library as a host sees it: loaded by path, its 21 exports, started and stopped, then unloaded.
#include "libs/quormmsemu/QuorMms.h"
#include "tests/quormmsemu/fakesound/FakeTqSound.h"
#include "tests/quormmsemu/fixture/QuorFixture.h"
#include "tests/quormmsemu/fixture/QuorHostFixture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

// Built from a C source file, so the header has to compile as C too. It returns the offset of
// fitToDisplay and hands back both struct sizes.
extern "C" int QuorMmsHeaderSizesInC(size_t* systemParam, size_t* openArg);

namespace {

// Holds one dlopen reference. Close sets the handle to null, so the destructor does nothing more
// after an explicit Close. RTLD_LOCAL keeps the symbols out of the global scope, and the tests
// fetch each function through Get.
struct Library {
    void* handle = dlopen(VOSK_TEST_QUORMMS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ~Library() { Close(); }
    void Close()
    {
        if (handle) {
            dlclose(handle);
        }
        handle = nullptr;
    }
    // F comes from decltype on the header's declaration, which gives the right signature without
    // linking to the function. A missing name gives null, so callers check the pointers before
    // use.
    template <typename F> F Get(const char* name) { return reinterpret_cast<F>(dlsym(handle, name)); }
};

struct Fake {
    void* handle = dlopen(VOSK_TEST_FAKE_TQSOUND, RTLD_NOW | RTLD_LOCAL);
    fakesound::State* state =
        handle ? reinterpret_cast<FakeTqSoundStateFn>(dlsym(handle, "FakeTqSound_State"))() : nullptr;
    ~Fake()
    {
        if (handle) {
            dlclose(handle);
        }
    }
};

} // namespace

TEST(QuorMmsExports, TheLibraryExportsExactlyTheTwentyOneFunctions)
{
    const std::string command = std::string("nm -D --defined-only '") + VOSK_TEST_QUORMMS_LIBRARY + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
            text.pop_back();
        }
        // nm puts the name last, after an address and a type letter, so the text behind the last
        // blank is the name. Without a blank, rfind gives npos, and adding 1 wraps to 0, which
        // takes the whole line.
        names.insert(text.substr(text.rfind(' ') + 1));
    }
    // The exit status of nm is checked first, so a failed command is not mistaken for a wrong set
    // of exports.
    ASSERT_EQ(::pclose(pipe), 0);
    const std::set<std::string> expected{
        "winQuorMms_SystemStart", "winQuorMms_SystemStop",
        "QuorMms_Initialize",     "QuorMms_Load",
        "QuorMms_Unload",         "QuorMms_OpenArgInit",
        "QuorMms_Open",           "QuorMms_Close",
        "QuorMms_Standby",        "QuorMms_Seek",
        "QuorMms_Start",          "QuorMms_Stop",
        "QuorMms_WaitReady",      "QuorMms_Control",
        "QuorMms_DeviceControl",  "QuorMms_DeviceControlEx",
        "QuorMms_LockTqSoundApi", "QuorMms_UnlockTqSoundApi",
        "QuorMms_Terminate",      "QuorMms_EmuGetInfo",
        "QuorMms_EmuSetPath",
    };
    EXPECT_EQ(names, expected);
}

TEST(QuorMmsExports, TheHeaderIsCWithTheBlockAtItsOffsets)
{
    std::size_t systemParam = 0, openArg = 0;
    // An offset of 68 in a block of 72 bytes leaves four bytes from the start of fitToDisplay to
    // the end. The second size is compared with what C++ sees, so both languages agree on the
    // layout.
    EXPECT_EQ(QuorMmsHeaderSizesInC(&systemParam, &openArg), 68);
    EXPECT_EQ(systemParam, 72u);
    EXPECT_EQ(openArg, sizeof(QuorMmsOpenArg));
}

TEST(QuorMmsExports, StartInitializeStopAndUnloadWithTheStandIn)
{
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    auto start = library.Get<decltype(&winQuorMms_SystemStart)>("winQuorMms_SystemStart");
    auto stop = library.Get<decltype(&winQuorMms_SystemStop)>("winQuorMms_SystemStop");
    auto initialize = library.Get<decltype(&QuorMms_Initialize)>("QuorMms_Initialize");
    auto info = library.Get<decltype(&QuorMms_EmuGetInfo)>("QuorMms_EmuGetInfo");
    auto setPath = library.Get<decltype(&QuorMms_EmuSetPath)>("QuorMms_EmuSetPath");
    ASSERT_TRUE(start && stop && initialize && info && setPath);
    EXPECT_EQ(info(), 0x05080006);
    EXPECT_EQ(initialize(), -1) << "before start";
    Fake fake;
    ASSERT_NE(fake.state, nullptr);
    fake.state->Reset();
    // Null brings the default file back: the stand-in, whose sound calls then answer.
    ASSERT_EQ(setPath(0, VOSK_TEST_FAKE_TQSOUND, nullptr), 0);
    ASSERT_EQ(setPath(0, nullptr, nullptr), 0);
    const QuorMmsSystemParam param = quorfixture::StartBlock();
    ASSERT_EQ(start(&param, nullptr, nullptr, nullptr), 1);
    // A second start reports success even with a null block.
    EXPECT_EQ(start(nullptr, nullptr, nullptr, nullptr), 1) << "already started";
    EXPECT_EQ(initialize(), 0);
    // Initialize works once per start: it gives -1 before the start and again when repeated.
    EXPECT_EQ(initialize(), -1);
    EXPECT_TRUE(fake.state->Calls().empty()) << "the fake was not the one bound";
    EXPECT_EQ(stop(), 0);
    // Stopping twice is allowed and gives 0 both times.
    EXPECT_EQ(stop(), 0);
}

TEST(QuorMmsExports, NoThreadOutlivesTheStopAndTheLibraryUnloads)
{
    // Taken before anything is loaded, so the later counts are relative to the threads the test
    // program already has.
    const std::size_t threads = quorfixture::ThreadCount();
    Fake fake;
    ASSERT_NE(fake.state, nullptr);
    fake.state->Reset();
    {
        Library library;
        ASSERT_NE(library.handle, nullptr) << dlerror();
        auto setPath = library.Get<decltype(&QuorMms_EmuSetPath)>("QuorMms_EmuSetPath");
        auto start = library.Get<decltype(&winQuorMms_SystemStart)>("winQuorMms_SystemStart");
        auto stop = library.Get<decltype(&winQuorMms_SystemStop)>("winQuorMms_SystemStop");
        auto initialize = library.Get<decltype(&QuorMms_Initialize)>("QuorMms_Initialize");
        auto load = library.Get<decltype(&QuorMms_Load)>("QuorMms_Load");
        auto openArgInit = library.Get<decltype(&QuorMms_OpenArgInit)>("QuorMms_OpenArgInit");
        auto open = library.Get<decltype(&QuorMms_Open)>("QuorMms_Open");
        auto standby = library.Get<decltype(&QuorMms_Standby)>("QuorMms_Standby");
        auto play = library.Get<decltype(&QuorMms_Start)>("QuorMms_Start");
        ASSERT_TRUE(setPath && start && stop && initialize && load && openArgInit && open && standby && play);
        ASSERT_EQ(setPath(0, VOSK_TEST_FAKE_TQSOUND, nullptr), 0);
        const QuorMmsSystemParam param = quorfixture::StartBlock();
        ASSERT_EQ(start(&param, nullptr, nullptr, nullptr), 1);
        ASSERT_EQ(initialize(), 0);
        using namespace quorfixture;
        const Bytes content = File({Cnti(), Chunk("MTR", 0, {0, 0, 0, 1}),
                                    GraphicsTrack({}, {}, Join({DefaultSetup(), PlainSequence(100)}))});
        // Handles are zero or above; a negative result is a failure.
        const std::int32_t handle = load(content.data(), static_cast<std::int32_t>(content.size()), 0);
        ASSERT_GE(handle, 0);
        QuorMmsOpenArg arg;
        openArgInit(&arg);
        ASSERT_EQ(open(handle, &arg), 0);
        ASSERT_EQ(standby(handle, 1, 0), 0);
        ASSERT_EQ(play(handle), 0);
        // The full chain from load to play has to run first, since the count covers all three
        // threads.
        EXPECT_EQ(quorfixture::ThreadCount(), threads + 3)
            << "the worker, the playback thread and the image job worker";
        EXPECT_EQ(stop(), 0);
        // Counted straight after the stop with no waiting, so stop may return only when its
        // threads have ended.
        EXPECT_EQ(quorfixture::ThreadCount(), threads);
        EXPECT_FALSE(fake.state->Calls().empty());
        library.Close();
    }
    // RTLD_NOLOAD loads nothing and gives a handle only if the library is still in memory, so null
    // shows that the Close above dropped the last reference.
    EXPECT_EQ(dlopen(VOSK_TEST_QUORMMS_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr) << "unloaded";
}
