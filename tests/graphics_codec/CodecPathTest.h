#pragma once
// A fixture whose tests run once per instruction-set path of the row loops (KelCodecPath.h), each under
// its path's name, skipped where the processor cannot run it; the fastest path is put back after each.

#include "graphics/codec/KelCodecPath.h"

#include <gtest/gtest.h>

#include <string>

class CodecPathTest : public testing::TestWithParam<KelCodecPath> {
protected:
    void SetUp() override
    {
        if (!KelUseCodecPath(GetParam()))
            GTEST_SKIP() << "the processor cannot run this path";
    }
    void TearDown() override { KelUseCodecPath(KelFastestCodecPath()); }
};

inline auto AllCodecPaths()
{
    return testing::Values(KelCodecPath::kBase, KelCodecPath::kAvx2, KelCodecPath::kAvx512);
}

inline std::string CodecPathTestName(const testing::TestParamInfo<KelCodecPath>& param)
{
    return KelCodecPathName(param.param);
}
