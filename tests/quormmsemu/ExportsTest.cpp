// The library as a host sees it: loaded by path, its 21 exports, started and stopped, then unloaded.
#include "libs/quormmsemu/QuorMms.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>

namespace {

QuorMmsSystemParam ValidParam()
{
    QuorMmsSystemParam p;
    std::memset(&p, 0, sizeof p);
    p.samplingRate = 32000;
    p.deviceType = 129;
    p.terminalType = 1;
    p.pixelFormat = 15;
    p.displayEnabled = 1;
    p.defaultAreaSize[0] = 120;
    p.defaultAreaSize[1] = 130;
    p.altAreaSize[0] = 120;
    p.altAreaSize[1] = 130;
    p.displaySize[0] = 240;
    p.displaySize[1] = 320;
    p.screenSize[0] = 240;
    p.screenSize[1] = 320;
    const std::int16_t cells[8] = {12, 12, 9, 9, 16, 16, 20, 20};
    std::memcpy(p.fontCellSizes, cells, sizeof cells);
    p.scaleLimit = 4096;
    return p;
}

struct Library {
    void* handle = dlopen(VOSK_TEST_QUORMMS_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ~Library()
    {
        if (handle) {
            dlclose(handle);
        }
    }
    template <typename F>
    F Get(const char* name)
    {
        return reinterpret_cast<F>(dlsym(handle, name));
    }
};

} // namespace

TEST(QuorMmsExports, StartInitializeStopAndUnloadWithTheStandIn)
{
    Library library;
    ASSERT_NE(library.handle, nullptr) << dlerror();
    auto start = library.Get<decltype(&winQuorMms_SystemStart)>("winQuorMms_SystemStart");
    auto stop = library.Get<decltype(&winQuorMms_SystemStop)>("winQuorMms_SystemStop");
    auto initialize = library.Get<decltype(&QuorMms_Initialize)>("QuorMms_Initialize");
    auto info = library.Get<decltype(&QuorMms_EmuGetInfo)>("QuorMms_EmuGetInfo");
    ASSERT_TRUE(start && stop && initialize && info);
    EXPECT_EQ(info(), 0x05080006);
    EXPECT_EQ(initialize(), -1) << "before start";
    const QuorMmsSystemParam param = ValidParam();
    // The default library is today's stand-in, which has no sound entries: it binds all the same.
    ASSERT_EQ(start(&param, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(start(nullptr, nullptr, nullptr, nullptr), 1) << "already started";
    EXPECT_EQ(initialize(), 0);
    EXPECT_EQ(initialize(), -1);
    EXPECT_EQ(stop(), 0);
    EXPECT_EQ(stop(), 0);
}
