#pragma once
// The backdrop colour entry of the graphics track: one colour from its time on, kept in the track's
// item list (not in a block). Its "CEBC" record follows the control entry's records.

#include "core/KelColor.h"
#include "graphics/KelControlEventObject.h"

class KelModelRegistry;

class KelBackdropColorEvent : public KelControlEventObject {
public:
    KelBackdropColorEvent();
    explicit KelBackdropColorEvent(const KelColor& color);
    KelBackdropColorEvent(const KelBackdropColorEvent& other) = default;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

    std::unique_ptr<KelTrackItem> Clone() const override;
    // The backdrop colour sheet; true when it ended with OK (the page wrote the colour back).
    bool Edit(KelWindowRef parent, KelTrack* track, int firstPage) override;
    void CopyFrom(const KelEventObject& other) override;
    KelFlagWords GetFlagWords() const override;

    KelColor GetColor() const { return m_color; }
    // Recorded, quantised and announced.
    void SetColor(const KelColor& color);

private:
    KelColor m_color{0xFFFFFF};
};

// Registers the graphics track as the class the data root makes for its type code, and the backdrop
// colour entry and the graphics block as the classes the track base makes from its record. The program
// calls it at start, as tests do.
void KelRegisterGraphicsTrackContent(KelModelRegistry& registry);
