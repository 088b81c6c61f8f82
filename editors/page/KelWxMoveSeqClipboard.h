#pragma once
// The move steps on the program's clipboard, under the format the step lists register by name. The
// owner registers it when its list opens and shows 25023 when that fails; until then the clipboard holds
// no steps and takes none.

#include "graphics/KelMoveSeqClipboard.h"

#include <wx/dataobj.h>

class KelWxMoveSeqClipboard : public KelMoveSeqClipboard {
public:
    static constexpr const char* kFormatName = "VOSK MoveSeq native clipboard format 1.0";

    bool Register();
    bool IsRegistered() const { return m_registered; }
    const wxDataFormat& Format() const { return m_format; }

    bool HasMoveSeq() const override;
    bool ReadMoveSeq(std::vector<std::uint8_t>& out) const override;
    bool WriteMoveSeq(std::span<const std::uint8_t> data) override;

private:
    wxDataFormat m_format;
    bool m_registered = false;
};
