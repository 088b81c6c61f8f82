#pragma once
// The sound tracks bind their chart rows to the data root's tempo map. The root lives in the document
// core, which cannot name the sound model, so the root's owner registers how to find the map at start,
// as the content makers are registered. Without a finder the rows have no tempo map.

class KelDataRoot;
class KelTempoMap;

using KelTempoMapFinder = KelTempoMap* (*)(const KelDataRoot* root);

// Returns the finder registered before; null removes it.
KelTempoMapFinder KelSetTempoMapFinder(KelTempoMapFinder finder);
KelTempoMap* KelFindTempoMap(const KelDataRoot* root);
