// Every test here runs with the document content the program registers at start, and with the model's
// graphics environment as vosk-generate has it (its own fonts, the built-in terminal).
#include "core/KelEdition.h"
#include "core/document/KelDocumentContent.h"
#include "core/environment/KelModelGraphicsEnvironment.h"
#include "tests/support/KelTestRegistry.h"

namespace {

void RegisterContentAndEnvironment(KelModelRegistry& registry)
{
    KelRegisterDocumentContent(registry);
    static KelModelGraphicsEnvironment environment;
    static const bool loaded = environment.LoadTerminals({}, kKelEditionGeneric);
    if (loaded) {
        environment.Register(registry);
    }
}

const auto* const kRegistry =
    ::testing::AddGlobalTestEnvironment(new KelTestRegistryEnvironment<&RegisterContentAndEnvironment>);

} // namespace
