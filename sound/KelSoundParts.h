#pragma once
// The sound records of a document as parts of its data root: the tempo map, the registered XV scripts,
// the audio waves and the AAC data. A new document starts with 120 beats per minute in 4/4 and empty
// tables.

class KelAacDataList;
class KelAudioWaveTable;
class KelDataRoot;
class KelModelRegistry;
class KelTempoMap;
class KelXvEventTable;

KelTempoMap& KelTempoMapOf(const KelDataRoot& root);
KelXvEventTable& KelXvEventTableOf(const KelDataRoot& root);
KelAudioWaveTable& KelAudioWaveTableOf(const KelDataRoot& root);
KelAacDataList& KelAacDataListOf(const KelDataRoot& root);
// The root's tempo map, or null when the root has none (a root built without the sound parts).
KelTempoMap* KelFindRootTempoMap(const KelDataRoot& root);
// The root's AAC data list, or null when the root has none.
KelAacDataList* KelFindAacDataList(const KelDataRoot& root);

void KelRegisterSoundParts(KelModelRegistry& registry);
