#pragma once
// The accessor hooks the program registers: beside what the base does, they know the sound records, so
// a load can drop a document's sound data and its play information.

#include "core/KelDataAccessorHooks.h"

class KelDocumentAccessorHooks : public KelDataAccessorHooks {
public:
    void ResetSoundData(KelDataRoot& root) override;
    void ResetPlayInformation(KelDataRoot& root) override;
};
