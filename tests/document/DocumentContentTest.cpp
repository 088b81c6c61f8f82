#include "core/KelTrackContentMakers.h"
#include "core/document/KelDocumentContent.h"
#include "graphics/KelEventFactory.h"

#include <gtest/gtest.h>

// The program's start registers every maker; a document read without them could hold no block,
// backdrop colour, score event or bitmap/audio event.
TEST(DocumentContent, StartRegistersEveryMaker)
{
    KelRegisterDocumentContent();
    EXPECT_NE(KelGetGraphicsBlockMaker(), nullptr);
    EXPECT_NE(KelGetBackdropColorMaker(), nullptr);
    EXPECT_NE(KelGetScoreEventMaker(), nullptr);
    for (std::uint32_t type : {0x40002u, 0x40004u, 0x40008u, 0x40010u, 0x40020u, 0x40040u, 0x40080u, 0x40400u, 0x20000u}) {
        SCOPED_TRACE(type);
        EXPECT_NE(KelFindEventMaker(type), nullptr);
    }
}
