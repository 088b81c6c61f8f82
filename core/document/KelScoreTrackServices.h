#pragma once
// Puts the score track's operations that the data accessor reaches through KelScoreTrackService into a
// registry.

class KelModelRegistry;

void KelRegisterScoreTrackService(KelModelRegistry& registry);
