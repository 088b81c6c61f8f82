// fuzz-libs: vosk_core_document
// Any bytes as the clipboard's text, pasted as text events into a block of a new document, in the
// Pellinor edition (double-byte code page). No text event may pass the 128-byte output limit, and the
// document writes exactly the size it announces.
#include "FuzzDocumentSetup.h"
#include "FuzzGraphicsBlock.h"

#include "core/accessor/KelDataAccessor.h"
#include "core/KelArchive.h"
#include "core/KelDataAccessorHooks.h"
#include "core/KelDataRoot.h"
#include "core/KelModelClipboard.h"
#include "core/KelTextString.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelTextEvent.h"

#include <cstdlib>
#include <string>

namespace {

class FuzzClipboard : public KelModelClipboard {
public:
    std::uint32_t GetAvailableFormats() const override { return kText; }
    bool ReadEventData(std::vector<std::uint8_t>&) const override { return false; }
    bool WriteEventData(std::span<const std::uint8_t>) override { return false; }
    bool ReadText(std::string& out) const override
    {
        out = text;
        return true;
    }
    bool Empty() override { return true; }
    std::string text;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentSetup setup;
    static FuzzClipboard clipboard;
    static const bool once = [] {
        setup.registry.SetClipboard(&clipboard);
        setup.registry.SetEdition(34);
        return true;
    }();
    (void)once;
    clipboard.text.assign(reinterpret_cast<const char*>(data), size);

    KelDataRoot root;
    KelGraphicsBlock* block = FuzzNewGraphicsBlock(root);
    KelEventGroupAccessor(*block).PasteText(nullptr);
    for (const KelEvent* event : block->GetEvents()) {
        const auto* text = dynamic_cast<const KelTextEvent*>(event);
        if (!text || KelTextString(text->GetTextString()).GetOutputLength() > 128) {
            std::abort();
        }
    }
    KelArchive out;
    root.WriteFile(out, false);
    if (out.GetBytes().size() != root.GetFileSize(false)) {
        std::abort();
    }
    return 0;
}
