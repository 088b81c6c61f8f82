// Every test here runs with the records a graphics track reaches through its data root: the document's
// terminal configuration and font, and its contents information.
#include "content/info/KelContentsInfoPart.h"
#include "terminal/config/KelDisplayConfigPart.h"
#include "tests/support/KelTestRegistry.h"

namespace {
const auto* const kRegistry = ::testing::AddGlobalTestEnvironment(
    new KelTestRegistryEnvironment<&KelRegisterTerminalConfigParts, &KelRegisterContentsInfoPart>);
} // namespace
