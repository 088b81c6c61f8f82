// Every test here runs with the data root's parts registered as the program registers them.
#include "content/info/KelContentsInfoPart.h"
#include "sound/KelSoundParts.h"
#include "terminal/config/KelDisplayConfigPart.h"
#include "tests/support/KelTestRegistry.h"

namespace {
const auto* const kRegistry = ::testing::AddGlobalTestEnvironment(
    new KelTestRegistryEnvironment<&KelRegisterTerminalConfigParts, &KelRegisterContentsInfoPart,
                                   &KelRegisterSoundParts>);
} // namespace
