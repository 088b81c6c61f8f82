/*
 * Wraps the tempo map, the two tables and the AAC list in root parts and hands them out again by
 * part id. Registration gives the registry one factory for each id; the accessor of an id must
 * name the same part class as its factory, because it reads the member through that class.
 */
#include "sound/KelSoundParts.h"

#include "core/KelDataRoot.h"
#include "core/KelModelRegistry.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelRootTempoMap.h"
#include "sound/KelTempoMap.h"
#include "sound/KelXvEventTable.h"

namespace {

class KelTempoMapPart : public KelRootPart {
public:
    // Not the map's own Reset, which leaves an initial tempo of 50000000 microseconds per beat.
    void ResetContents(KelDataRoot&, const KelDocumentSettings&) override { KelResetTempoMap(map); }
    KelTempoMap map;
};

class KelXvEventsPart : public KelRootPart {
public:
    void ResetContents(KelDataRoot&, const KelDocumentSettings&) override { table.RemoveAll(); }
    KelXvEventTable table;
};

class KelAudioWavesPart : public KelRootPart {
public:
    void ResetContents(KelDataRoot&, const KelDocumentSettings&) override { table.RemoveAll(); }
    KelAudioWaveTable table;
};

class KelAacDataPart : public KelRootPart {
public:
    void ResetContents(KelDataRoot&, const KelDocumentSettings&) override { list.Reset(); }
    KelAacDataList list;
};

// The root is ignored; the parameter is there to fit the factory's signature.
template <class Part> std::unique_ptr<KelRootPart> MakePart(KelDataRoot&)
{
    return std::make_unique<Part>();
}

} // namespace

// The map can be changed even through a const root.
KelTempoMap& KelTempoMapOf(const KelDataRoot& root)
{
    return root.GetPart<KelTempoMapPart>(KelRootPartId::TempoMap).map;
}

KelXvEventTable& KelXvEventTableOf(const KelDataRoot& root)
{
    return root.GetPart<KelXvEventsPart>(KelRootPartId::XvEvents).table;
}

KelAudioWaveTable& KelAudioWaveTableOf(const KelDataRoot& root)
{
    return root.GetPart<KelAudioWavesPart>(KelRootPartId::AudioWaves).table;
}

KelAacDataList& KelAacDataListOf(const KelDataRoot& root)
{
    return root.GetPart<KelAacDataPart>(KelRootPartId::AacData).list;
}

KelTempoMap* KelFindRootTempoMap(const KelDataRoot& root)
{
    // The cast of a null part is null, so a missing part and one of another class end alike.
    auto* part = dynamic_cast<KelTempoMapPart*>(root.FindPart(KelRootPartId::TempoMap));
    return part ? &part->map : nullptr;
}

KelAacDataList* KelFindAacDataList(const KelDataRoot& root)
{
    auto* part = dynamic_cast<KelAacDataPart*>(root.FindPart(KelRootPartId::AacData));
    return part ? &part->list : nullptr;
}

void KelRegisterSoundParts(KelModelRegistry& registry)
{
    registry.SetRootPartFactory(KelRootPartId::TempoMap, &MakePart<KelTempoMapPart>);
    registry.SetRootPartFactory(KelRootPartId::XvEvents, &MakePart<KelXvEventsPart>);
    registry.SetRootPartFactory(KelRootPartId::AudioWaves, &MakePart<KelAudioWavesPart>);
    registry.SetRootPartFactory(KelRootPartId::AacData, &MakePart<KelAacDataPart>);
}
