// fuzz-libs: vosk_graphics
// The "IMGD" reader (with the JPEG and PNG decoders behind it) and the text, text block, rectangle, image
// and image tile event readers on any bytes (the first byte picks one): they refuse with their
// exceptions or give an object that writes exactly the size it announces.
#include "FuzzQuietSink.h"

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "graphics/KelImageData.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelRectangleEvent.h"
#include "graphics/KelTextBlockEvent.h"
#include "resources/strings/KelMessages.h"

#include <cstdlib>
#include <new>
#include <span>

namespace {

class Root : public KelDataRoot {
public:
    bool Write(KelArchive&) const override { return true; }
    bool Read(KelArchive&) override { return true; }
    std::uint32_t GetArchiveSize() const override { return 0; }
};

std::unique_ptr<KelDataObject> Make(std::uint8_t selector, KelDataRoot* root)
{
    switch (selector % 6) {
    case 0:
        return std::make_unique<KelImageData>();
    case 1:
        return std::make_unique<KelTextEvent>(root, nullptr);
    case 2:
        return std::make_unique<KelTextBlockEvent>(root, nullptr);
    case 3:
        return std::make_unique<KelRectangleEvent>(root, nullptr);
    case 4:
        return std::make_unique<KelImageEvent>(root, nullptr);
    default:
        return std::make_unique<KelImageTileEvent>(root, nullptr);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzSilenceMessages();
    if (size == 0) {
        return 0;
    }
    Root root;
    std::unique_ptr<KelDataObject> object = Make(data[0], &root);
    try {
        KelArchive in(std::span<const std::uint8_t>(data + 1, size - 1));
        object->Read(in);
    } catch (const KelUserException&) {
        return 0;
    } catch (const KelArchiveException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        return 0;
    }
    KelArchive out;
    object->Write(out);
    if (out.GetBytes().size() != object->GetArchiveSize()) {
        std::abort();
    }
    return 0;
}
