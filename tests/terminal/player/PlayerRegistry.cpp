// Every test here runs with the document content the program registers at start.
#include "core/document/KelDocumentContent.h"
#include "tests/support/KelTestRegistry.h"

namespace {
const auto* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new KelTestRegistryEnvironment<&KelRegisterDocumentContent>);
} // namespace
