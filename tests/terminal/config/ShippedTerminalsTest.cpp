// Every edition folder of the data folder ships one terminal file, so that a fresh program folder has a
// terminal to play in: the edition's built-in terminal, byte for byte as the writer writes it.
#include "core/KelArchive.h"
#include "terminal/config/KelDefaultTerminal.h"
#include "terminal/config/KelDisplayConfig.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

TEST(ShippedTerminals, EachEditionShipsItsDefaultTerminal)
{
    struct Case {
        const char* folder;
        std::int32_t edition;
    };
    for (const Case c :
         {Case{"EN", 16}, Case{"AV", 33}, Case{"PL", 34}, Case{"ZN", 35}, Case{"KR", 48}, Case{"SC", 64}}) {
        SCOPED_TRACE(c.folder);
        const std::string path =
            std::string(VOSK_TEST_SHIPPED_DATA_DIR) + "/" + c.folder + "/conf/default.cfg";
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in.is_open());
        const std::vector<std::uint8_t> shipped{std::istreambuf_iterator<char>(in),
                                                std::istreambuf_iterator<char>()};

        KelDisplayConfig expected;
        SetDefaultTerminalProfile(expected, c.edition);
        KelArchive archive;
        expected.Write(archive);
        EXPECT_EQ(shipped, archive.GetBytes());
    }
}

} // namespace
