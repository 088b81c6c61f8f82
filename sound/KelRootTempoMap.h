#pragma once
// The sound tracks bind their chart rows to the data root's tempo map: the root's tempo map part, unless a
// finder is registered that names another map.

class KelDataRoot;
class KelTempoMap;

using KelTempoMapFinder = KelTempoMap* (*)(const KelDataRoot* root);

// Returns the finder registered before; null removes it.
KelTempoMapFinder KelSetTempoMapFinder(KelTempoMapFinder finder);
KelTempoMap* KelFindTempoMap(const KelDataRoot* root);
