// fuzz-libs: vosk_core_document
// The graphics track's readers on any bytes (the first byte picks one): "TINF" into a track with or
// without a data root, "PRMS" into a table of parameter sets, and a whole "TRCK" + "GTRK" record into a
// track of a document's data root (optionally of file version 2). They refuse with their exceptions or
// a false answer, or give what writes exactly its announced size and reads back byte for byte.
#include "FuzzDocumentSetup.h"

#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelParamType.h"
#include "terminal/config/KelDisplayConfigPart.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace {

enum class Mode { TrackInfo, ParamSets, Track };

// A root of its own for each read: the track information carries the root's display configuration.
// The root has no environment, so no edition folder: the track reads and writes no template file.
struct Subject {
    explicit Subject(Mode mode, bool withRoot, std::uint32_t fileVersion) : mode(mode)
    {
        if (mode == Mode::ParamSets) {
            KelResetParamSets(sets, nullptr);
            return;
        }
        root = std::make_unique<KelDataRoot>();
        root->SetFileVersion(fileVersion);
        if (mode == Mode::TrackInfo) {
            ownTrack = std::make_unique<KelGraphicsTrack>(withRoot ? root.get() : nullptr);
            track = ownTrack.get();
            return;
        }
        // As the document's reader makes a track.
        track = dynamic_cast<KelGraphicsTrack*>(root->CreateTrack(kKelTrackTypeGraphics, false));
        if (!track) {
            std::abort();
        }
        root->AddTrackTail(track, false);
        KelUpdateDocumentFont(*root);
    }

    // False for a record refused with a false answer; the exceptions of a refusal pass.
    bool Read(KelArchive& in)
    {
        switch (mode) {
        case Mode::TrackInfo:
            return track->ReadTrackInfo(in);
        case Mode::ParamSets:
            return KelReadParamSets(in, sets, nullptr);
        case Mode::Track: {
            KelAccessGuard guard(track, root.get());
            return track->Read(in);
        }
        }
        return false;
    }

    std::vector<std::uint8_t> Write() const
    {
        KelArchive out;
        std::uint32_t size = 0;
        switch (mode) {
        case Mode::TrackInfo:
            track->WriteTrackInfo(out);
            size = track->GetTrackInfoSize();
            break;
        case Mode::ParamSets:
            KelWriteParamSets(out, sets);
            size = KelGetParamSetsSize(sets);
            break;
        case Mode::Track:
            track->Write(out);
            size = track->GetArchiveSize();
            break;
        }
        if (out.GetBytes().size() != size) {
            std::abort();
        }
        return out.GetBytes();
    }

    Mode mode;
    KelParamSets sets{};
    std::unique_ptr<KelDataRoot> root;
    std::unique_ptr<KelGraphicsTrack> ownTrack;
    KelGraphicsTrack* track = nullptr; // owned by ownTrack or by the root
};

// What we wrote reads back whole into a new subject of the current file version.
std::vector<std::uint8_t> RoundTrip(const std::vector<std::uint8_t>& bytes, Mode mode, bool withRoot)
{
    Subject again(mode, withRoot, 9);
    KelArchive in(bytes);
    if (!again.Read(in) || in.GetBytesLeft() != 0) {
        std::abort();
    }
    return again.Write();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static FuzzDocumentSetup setup;
    if (size == 0) {
        return 0;
    }
    const Mode mode = (data[0] & 3) == 0   ? Mode::TrackInfo
                      : (data[0] & 3) == 1 ? Mode::ParamSets
                                           : Mode::Track;
    const bool withRoot = (data[0] & 4) == 0;
    // An old document's blocks and backdrop colours are rebuilt after the read.
    const std::uint32_t fileVersion = (data[0] & 8) != 0 ? 2 : 9;
    Subject subject(mode, withRoot, fileVersion);
    try {
        KelArchive in(std::span<const std::uint8_t>(data + 1, size - 1));
        if (!subject.Read(in)) {
            return 0;
        }
    } catch (const KelArchiveException&) {
        return 0;
    } catch (const KelUserException&) {
        return 0;
    } catch (const std::bad_alloc&) {
        std::abort();
    }
    // A field the reader clamps or rebuilds may write differently from what it read; from the first
    // record we wrote on, write and read must be stable.
    const std::vector<std::uint8_t> written = RoundTrip(subject.Write(), mode, withRoot);
    if (RoundTrip(written, mode, withRoot) != written) {
        std::abort();
    }
    return 0;
}
