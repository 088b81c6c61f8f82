// Every test here runs with the document's content registered as the program registers it.
#include "core/document/KelDocumentContent.h"
#include "tests/support/KelTestRegistry.h"

namespace {
const auto* const kSoundPagesRegistry =
    ::testing::AddGlobalTestEnvironment(new KelTestRegistryEnvironment<&KelRegisterDocumentContent>);
} // namespace
