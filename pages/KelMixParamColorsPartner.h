#pragma once
// An effect tab of the multi-event sheet that takes a parameter set's colours when the author answers
// Yes on the Base tab (the Banner tab its backdrop colour, the Wipe Sequence tab its colours after
// the wipe), each by its own switch and decided flags.

struct KelParamType;

class KelMixParamColorsPartner {
public:
    virtual ~KelMixParamColorsPartner() = default;
    virtual void TakeParamSetColors(const KelParamType& set) = 0;
};
