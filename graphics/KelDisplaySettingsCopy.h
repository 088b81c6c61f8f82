#pragma once
// What a visible event's CopyFrom takes over of another of its kind: display time and lifetime, the
// display record, the effect records and the parameter number, each through the setters so the change
// is recorded and announced like any other.

class KelDisplayObject;

// The wipe sequence only with `withWipeSequence` (image events keep their own).
void KelCopyDisplaySettings(KelDisplayObject& to, const KelDisplayObject& from, bool withWipeSequence);
