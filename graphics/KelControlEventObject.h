#pragma once
// The base of the graphics track's control entries (backdrop colours): a graphics entry of group 1
// with a control kind fixed by its class. The "CEOT" record, behind "GEOT", holds no item.

#include "graphics/KelGraphicsEventObject.h"

constexpr std::uint32_t kKelControlKindNop = 1;
constexpr std::uint32_t kKelControlKindBackdropColor = 2;
constexpr std::uint32_t kKelControlKindResetOrigin = 4;
constexpr std::uint32_t kKelControlKindOffsetOrigin = 8;
constexpr std::uint32_t kKelControlKindUser = 16;

class KelControlEventObject : public KelGraphicsEventObject {
public:
    explicit KelControlEventObject(std::uint32_t controlKind);
    KelControlEventObject(const KelControlEventObject& other) = default;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

    std::uint32_t GetControlKind() const { return m_controlKind; }

protected:
    void SetControlKind(std::uint32_t kind) { m_controlKind = kind; }

private:
    std::uint32_t m_controlKind;
};
