/*
 * Checks that user folders come from the XDG variables, with a fallback when a variable is unset
 * or holds a relative path.
 */
#include "platform/KelUserDirs.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(UserDirs, FollowXdgVariablesAndIgnoreRelativeOnes)
{
    setenv("XDG_DATA_HOME", "/x/data", 1);
    setenv("XDG_CONFIG_HOME", "relative", 1);
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(KelUserDirs::DataDir(), "/x/data/vosk");
    EXPECT_EQ(KelUserDirs::ConfigDir(), "/home/u/.config/vosk");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(KelUserDirs::RuntimeDir(), "/tmp");
}
