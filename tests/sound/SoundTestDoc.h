#pragma once
// A data root with a document that counts hints (undo needs an open step on a root), a score track
// with a start delay, and a graphics track with one block, for the tests of score and audio events.

#include "core/KelDataRoot.h"
#include "core/KelDocumentHost.h"
#include "core/KelTrack.h"
#include "graphics/KelGraphicsBlock.h"
#include "sound/KelScoreTrackTiming.h"

#include <memory>

class SoundTestDocument : public KelDocumentHost {
public:
    void UpdateAllViews(const KelViewHint&) override { ++hints; }
    void SetModifiedFlag(bool flag) override { modified = flag; }

    int hints = 0;
    bool modified = false;
};

class SoundTestRoot : public KelDataRoot {
public:
    SoundTestRoot() { SetDocument(&document); }
    bool Write(KelArchive&) const override { return true; }
    bool Read(KelArchive&) override { return true; }
    std::uint32_t GetArchiveSize() const override { return 0; }

    SoundTestDocument document;
};

class SoundTestTrack : public KelTrack, public KelScoreTrackTiming {
public:
    SoundTestTrack(KelDataRoot* root, std::uint32_t type) : KelTrack(root) { SetTypeCode(type); }
    SoundTestTrack(const SoundTestTrack&) = default;

    bool Write(KelArchive& archive) const override { return KelTrack::Write(archive); }
    bool Read(KelArchive& archive) override { return KelTrack::Read(archive); }
    std::unique_ptr<KelTrack> Clone() const override { return std::make_unique<SoundTestTrack>(*this); }
    void CopyCodes(const KelTrack& other) override { SetTypeCode(other.GetTypeCode()); }
    void ShowInformation() override {}
    std::int32_t GetStartDelay() const override { return startDelay; }

    std::int32_t startDelay = 0;
};

inline SoundTestTrack* AddTestTrack(KelDataRoot& root, std::uint32_t type)
{
    auto owned = std::make_unique<SoundTestTrack>(&root, type);
    SoundTestTrack* track = owned.get();
    root.AddTrackTail(owned.release(), false);
    return track;
}
