// fuzz-libs: vosk_core_document
// The *.kel reader on any bytes: it loads, or refuses with a message and leaves the root empty. What it
// loaded writes exactly the size it announces and reads back.
#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/document/KelDocumentContent.h"
#include "core/document/KelDocumentFile.h"
#include "resources/strings/KelMessages.h"

#include <cstdlib>

namespace {

class QuietSink : public KelMessageSink {
public:
    int Show(const KelMessage& message) override { return KelDefaultAnswer(message.buttons); }
};

// The document content the program registers at start.
struct Registered {
    Registered() { KelRegisterDocumentContent(registry); }
    KelModelRegistry registry;
    KelModelRegistryScope installed{registry};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static QuietSink sink;
    static Registered registered;
    KelInstallMessageSink(&sink);
    KelDataRoot root;
    if (!KelLoadDocumentBytes(root, data, size)) {
        if (root.GetTrackCount() != 0 || !root.GetTimeMarks().empty()) {
            std::abort();
        }
        return 0;
    }
    for (bool ver2 : {false, true}) {
        KelArchive out;
        root.WriteFile(out, ver2);
        if (out.GetBytes().size() != root.GetFileSize(ver2)) {
            std::abort();
        }
        KelDataRoot again;
        if (!KelLoadDocumentBytes(again, out.GetBytes().data(), out.GetBytes().size())) {
            std::abort();
        }
    }
    return 0;
}
