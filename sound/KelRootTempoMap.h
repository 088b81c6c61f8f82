#pragma once
// The sound tracks bind their chart rows to the data root's tempo map: the root's tempo map part, unless
// the root's model registry has a finder that names another map.

class KelDataRoot;
class KelTempoMap;

KelTempoMap* KelFindTempoMap(const KelDataRoot* root);

// Reset, SetInitialTempo(120), SetInitialTimeSignature(4, 4): the map every new, reset or imported
// document starts from.
void KelResetTempoMap(KelTempoMap& map);
