#pragma once
// The program-wide banner-correction flag. A reader that finds a banner time below 100 stores 100 and
// raises it; the operations that read events (opening a document, importing an event file, pasting,
// dropping) hold a KelBannerCorrectionScope, which clears the flag when it begins and shows 25049 once at
// Finish when some event was corrected.

void KelRaiseBannerCorrection();
void KelClearBannerCorrection();
bool KelIsBannerCorrectionRaised();

class KelBannerCorrectionScope {
public:
    KelBannerCorrectionScope();
    // Shows 25049 (warning icon) when the flag was raised; answers whether it was.
    bool Finish();
};
