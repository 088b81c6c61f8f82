// fuzz-libs: vosk_graphics
// The "CDOE", "BLCK" + "GBLK" and backdrop colour entry ("EOT_" to "CEBC") readers on any bytes (the
// first byte picks one): they refuse with their
// exceptions or give an object whose record writes and reads back byte for byte.
#include "FuzzQuietSink.h"

#include "content/info/KelContentsInfoPart.h"
#include "FuzzWrittenBytes.h"

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "core/KelTrack.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEventFactory.h"
#include "graphics/KelGraphicsBlock.h"
#include "resources/strings/KelMessages.h"
#include "terminal/config/KelDisplayConfigPart.h"

#include <cstdlib>
#include <new>
#include <span>
#include <vector>

namespace {

class Root : public KelDataRoot {
public:
    bool Write(KelArchive&) const override { return true; }
    bool Read(KelArchive&) override { return true; }
    std::uint32_t GetArchiveSize() const override { return 0; }
};

class Track : public KelTrack {
public:
    explicit Track(KelDataRoot* root) : KelTrack(root) { SetTypeCode(kKelTrackTypeGraphics); }
    std::unique_ptr<KelTrack> Clone() const override { return std::make_unique<Track>(*this); }
    void CopyCodes(const KelTrack&) override {}
    void ShowInformation() override {}
};

// A visible event of whatever kind its record names.
class Visible : public KelDisplayObject {
public:
    Visible(KelDataRoot* root, KelBlock* block) : KelDisplayObject(root, block) {}
    std::unique_ptr<KelEvent> Clone() const override { return std::make_unique<Visible>(*this); }
    void CopyFrom(const KelEvent&) override {}
    KelMoveEntry* FindMoveEntryAt(int x, int y) const override
    {
        return FindMoveEntryNear(x, y, {120, 120}, {0, 0, 120, 120});
    }
};

std::unique_ptr<KelEvent> MakeVisible(KelDataRoot* root, KelBlock* block)
{
    return std::make_unique<Visible>(root, block);
}

std::vector<std::uint8_t> Bytes(const KelDataObject& object)
{
    return FuzzWrittenBytes(object);
}

template <class Make> std::vector<std::uint8_t> RoundTrip(const std::vector<std::uint8_t>& bytes, Make make)
{
    auto again = make();
    KelArchive in(bytes);
    again->Read(in);
    if (in.GetBytesLeft() != 0) {
        std::abort();
    }
    return Bytes(*again);
}

// Items in another order may read differently from what we write (a block's length before or after its
// events); from the first record we wrote on, write and read must be stable.
template <class Make> void CheckStable(const KelDataObject& read, Make make)
{
    const std::vector<std::uint8_t> written = RoundTrip(Bytes(read), make);
    if (RoundTrip(written, make) != written) {
        std::abort();
    }
}

// A block reaches the document's terminal configuration and contents information through its root.
struct Setup {
    Setup()
    {
        KelRegisterTerminalConfigParts(registry);
        KelRegisterContentsInfoPart(registry);
        FuzzSilenceMessages();
        KelRegisterGraphicsTrackContent(registry);
        for (std::uint32_t kind : {2u, 4u, 8u, 16u, 32u, 64u, 128u, 1024u}) {
            KelRegisterEventMaker(registry, kKelEventClassGraphics | kind, &MakeVisible);
        }
    }
    KelModelRegistry registry;
    KelModelRegistryScope installed{registry};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Setup setup;
    if (size == 0) {
        return 0;
    }
    const bool block = (data[0] & 1) != 0;
    const bool entry = !block && (data[0] & 2) != 0;
    Root root;
    auto* track = new Track(&root);
    root.AddTrackTail(track, false);
    auto make = [&]() -> std::unique_ptr<KelDataObject> {
        if (block) {
            return std::make_unique<KelGraphicsBlock>(&root, track, 0, 3000);
        }
        if (entry) {
            return std::make_unique<KelBackdropColorEvent>();
        }
        return std::make_unique<Visible>(&root, nullptr);
    };
    std::unique_ptr<KelDataObject> object = make();
    try {
        KelArchive in(std::span<const std::uint8_t>(data + 1, size - 1));
        object->Read(in);
    } catch (const KelArchiveException&) {
        return 0;
    } catch (const KelUserException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        std::abort();
    }
    CheckStable(*object, make);
    return 0;
}
