#pragma once
// A colour shown in a swatch with a ">>" button beside it: the button opens the colour sheet (caption
// "Color Designation" unless the owner names another) on the swatch's colour as an 8-bit palette code,
// and OK puts the chosen code's colour into the swatch. The field keeps its colour while it has no
// window yet, so a page that was never shown gives back the colour it was loaded with.

#include "core/KelColor.h"

#include <cstdint>
#include <functional>

class KelColorSwatch;
class wxButton;
class wxCommandEvent;
class wxSizer;
class wxWindow;

constexpr std::uint32_t kKelColorDesignationCaption = 20113;

class KelColorField {
public:
    explicit KelColorField(std::uint32_t captionId = kKelColorDesignationCaption) : m_captionId(captionId) {}
    KelColorField(const KelColorField&) = delete;
    KelColorField& operator=(const KelColorField&) = delete;

    // Makes the swatch and the ">>" button on the panel with their ids.
    void Create(wxWindow* parent, int swatchId, int buttonId);
    bool IsCreated() const { return m_swatch != nullptr; }
    KelColorSwatch* GetSwatch() const { return m_swatch; }
    wxButton* GetButton() const { return m_button; }
    wxSizer* MakeSizer() const;

    KelColorRef GetColor() const { return m_color; }
    void SetColor(KelColorRef color);
    // As the event setters take it: 5 bits a channel.
    KelColor GetKelColor() const { return KelColor(m_color); }

    void EnableButton(bool enable);
    void Enable(bool enable);
    // Called after the sheet's OK with the new colour (the Wipe tab hands it to the Wipe Sequence tab).
    void SetOnChosen(std::function<void(KelColorRef)> onChosen) { m_onChosen = std::move(onChosen); }
    // What ">>" does: the sheet, modal, over the field's window; true on OK.
    bool Choose();

private:
    void OnButton(wxCommandEvent& event);

    std::uint32_t m_captionId;
    KelColorRef m_color = 0;
    KelColorSwatch* m_swatch = nullptr;
    wxButton* m_button = nullptr;
    std::function<void(KelColorRef)> m_onChosen;
};
