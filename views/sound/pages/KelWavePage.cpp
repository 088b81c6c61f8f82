/*
 * Lets the user choose the audio slot, channel, start and velocity of one event and listen to the
 * audio. SetContext comes first, then the controls are made and filled, and after OK CreateEvent
 * turns the fields into a choice; slot, channel and start are kept by the base class. The preview
 * button starts and stops an engine, whose end callback is queued to the panel as an event, so the
 * controls change on the window's own thread. Browsing works on a copy of the document's audio
 * table and writes it back when confirmed.
 */
#include "views/sound/pages/KelWavePage.h"

#include "app/base/KelMessageBox.h"
#include "app/controls/KelNumEdit.h"
#include "core/KelDataRoot.h"
#include "core/KelPlayMode.h"
#include "sound/KelAudioWaveTable.h"
#include "sound/KelSoundParts.h"
#include "sound/pagerules/KelSoundPageRules.h"
#include "sound/pagerules/KelWavePreview.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"
#include "views/sound/pages/KelSoundPageArt.h"
#include "views/sound/pages/KelSoundPagesUi.h"

#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace Ids = KelSoundPageIds;
namespace Rules = KelSoundPageRules;

namespace {

constexpr std::uint32_t kMsgLibraryMissing = 33074;
constexpr std::uint32_t kMsgEmulatorError = 5010;

// Carries the handle of an ended stream from the engine's callback to OnPreviewEnd.
wxDEFINE_EVENT(kEvtWavePreviewEnd, wxThreadEvent);

// Null without a document, for an index outside 0 to kSlotCount - 1, or when the table returns
// null for the slot. Callers need just the one null test.
const KelAudioWave* FindAudio(const KelDataRoot* root, int index)
{
    return root != nullptr && index >= 0 && index < KelAudioWaveTable::kSlotCount
               ? KelAudioWaveTableOf(*root).GetAt(index)
               : nullptr;
}

} // namespace

KelWavePage::KelWavePage() : KelSoundEventPage(Ids::kWavePage, "Audio", true) {}

// Covers a page whose window was never made as well as one whose window is gone. In the second
// case the destroy handler has already released the engine, so Release has to bear a second call.
KelWavePage::~KelWavePage()
{
    ReleasePreview();
}

void KelWavePage::SetContext(KelScoreTrack* track, std::int64_t start, int channel, int audioIndex,
                             int velocity)
{
    // When the base class turns the context down, the page's track, velocity and label keep their
    // former values as well.
    if (!StoreContext(track, start, channel, audioIndex)) {
        return;
    }
    m_track = track;
    m_velocity = velocity;
    // CreateControls reads this label, so the context has to be set before the controls are made.
    // In the emulator mode it is empty, matching the slider that OnInitDialog hides.
    m_volumeLabel = KelGetCurrentPlayMode() == kKelPlayModeZu5Emulator ? wxString() : wxString("Volume");
}

// Without a track there is nothing to check against, so any channel passes.
bool KelWavePage::ChannelTakesAudio(int channel, std::int64_t time) const
{
    return m_track == nullptr || KelScoreTrackProcessor(*m_track).IsWaveBankAt(channel, time);
}

void KelWavePage::CreateEvent(KelScoreSheetChoice& choice, std::int64_t eventTime) const
{
    // The rule knows no track; it asks through two callbacks whether a channel takes audio at a
    // time and which time is nearest. The second answers -1 when the page has no track.
    const std::int64_t start = Rules::WaveEventStart(
        GetStartTime(), GetStartOffset(), GetTimeBase(), GetChannel(), eventTime,
        [this](int channel, std::int64_t time) { return ChannelTakesAudio(channel, time); },
        [this](int channel, std::int64_t time) {
            return m_track ? KelScoreTrackProcessor(*m_track).NearestWaveBankTime(channel, time) : -1;
        });
    // The clamp has to come before the cast: a start of -5 would otherwise wrap to 4294967291
    // instead of becoming 0.
    choice.time = static_cast<std::uint32_t>(std::max<std::int64_t>(start, 0));
    choice.channel = GetChannel();
    choice.index = GetIndex();
    choice.velocity = m_velocity;
    const KelAudioWave* item = FindAudio(GetRoot(), GetIndex());
    // A slot without audio gives a length of 0.
    choice.lengthMs = item ? static_cast<std::int32_t>(item->GetLengthMs()) : 0;
}

void KelWavePage::CreateControls(wxWindow* panel)
{
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, panel, "Audio");
    wxWindow* boxWindow = box->GetStaticBox();
    // The label keeps its 260 pixel width and shortens long names with an ellipsis, so ShowAudio
    // can change the text without moving the buttons beside it.
    m_text = new wxStaticText(boxWindow, Ids::kWaveText, "Audio", wxDefaultPosition, wxSize(260, -1),
                              wxST_NO_AUTORESIZE | wxST_ELLIPSIZE_END);
    m_browse = new wxButton(boxWindow, Ids::kWaveBrowse, ">>", wxDefaultPosition, wxSize(40, -1));
    m_preview = new wxBitmapButton(boxWindow, Ids::kPreview, KelSoundPageArt::ButtonIcon(Ids::kIconPlay));
    box->Add(m_text, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    box->Add(m_browse, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
    box->Add(m_preview, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);

    auto* velocityRow = new wxBoxSizer(wxHORIZONTAL);
    m_velocityCheck = new wxCheckBox(panel, Ids::kVelocityCheck, "Velocity");
    m_velocitySlider = new wxSlider(panel, Ids::kVelocity, 0, 0, 127, wxDefaultPosition, wxSize(200, -1),
                                    wxSL_HORIZONTAL | wxSL_VALUE_LABEL);
    velocityRow->Add(m_velocityCheck, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    velocityRow->Add(m_velocitySlider, 1, wxALIGN_CENTER_VERTICAL);

    auto* volumeRow = new wxBoxSizer(wxHORIZONTAL);
    m_volumeText =
        new wxStaticText(panel, Ids::kVolumeLabel, m_volumeLabel, wxDefaultPosition, wxSize(60, -1));
    m_volume = new wxSlider(panel, Ids::kVolume, 0, 0, 127, wxDefaultPosition, wxSize(200, -1),
                            wxSL_HORIZONTAL | wxSL_VALUE_LABEL);
    volumeRow->Add(m_volumeText, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    volumeRow->Add(m_volume, 1, wxALIGN_CENTER_VERTICAL);

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(box, 0, wxEXPAND | wxALL, 8);
    all->Add(MakeChannelRow(panel, Ids::kWaveChannel), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    all->Add(MakeStartRow(panel), 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    all->Add(velocityRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    all->Add(volumeRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    panel->SetSizer(all);

    m_browse->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnBrowse(); });
    m_preview->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPreviewButton(); });
    m_velocityCheck->Bind(wxEVT_CHECKBOX,
                          [this](wxCommandEvent& event) { m_velocitySlider->Enable(event.IsChecked()); });
    // The handler sits on the panel because the engine's callback queues its event there, not to
    // the page.
    panel->Bind(kEvtWavePreviewEnd, &KelWavePage::OnPreviewEnd, this);
    // The library's thread must find no window once this one goes.
    panel->Bind(wxEVT_DESTROY, [this, panel](wxWindowDestroyEvent& event) {
        // Skip lets the normal destruction go on. Destroy events of child windows travel up to the
        // panel too, hence the comparison: the first dying button must not close the preview.
        event.Skip();
        if (event.GetWindow() == panel) {
            // Set before the release, so that an end event arriving from then on is ignored by
            // OnPreviewEnd.
            m_closed = true;
            ReleasePreview();
        }
    });
}

bool KelWavePage::OnInitDialog()
{
    InitStart();
    ShowAudio();
    FillChannels();
    // A negative velocity means the event has none: the box is clear and the slider rests disabled
    // at 0. Other values are clamped in the field itself, so 200 becomes 127 there and on the
    // slider.
    if (m_velocity < 0) {
        m_velocityCheck->SetValue(false);
        m_velocitySlider->SetValue(0);
        m_velocitySlider->Disable();
    } else {
        m_velocity = std::clamp(m_velocity, 0, 127);
        m_velocityCheck->SetValue(true);
        m_velocitySlider->SetValue(m_velocity);
        m_velocitySlider->Enable();
    }
    ShowPreviewIcon(false);
    m_preview->Enable(GetIndex() >= 0);
    const KelSoundPageEnvironment& environment = KelGetSoundPageEnvironment();
    // The environment may lack this callback; the slider then starts at 127. A value from the
    // callback is clamped to the slider's range.
    m_volume->SetValue(std::clamp(environment.emulatorVolume ? environment.emulatorVolume() : 127, 0, 127));
    // Comes after the button was enabled for a chosen slot, because a failed opening has to
    // override that.
    if (!OpenPreview()) {
        m_preview->Disable();
        m_browse->Disable();
    }
    if (KelGetCurrentPlayMode() == kKelPlayModeZu5Emulator) {
        m_preview->Hide();
        m_volume->Hide();
    }
    return true;
}

// Brings label, OK button and start limit in line with the current slot. Slot 3 named "Door" shows
// "3 Door", without a name just "3". An empty slot shows the plain caption, blocks OK and counts
// as length 0. Called on the first show and again after browsing.
void KelWavePage::ShowAudio()
{
    const KelAudioWave* item = FindAudio(GetRoot(), GetIndex());
    std::int64_t playLength = 0;
    if (item != nullptr) {
        wxString text = wxString::Format("%d", GetIndex());
        if (!item->GetName().empty()) {
            text += " " + wxString::FromUTF8(item->GetName());
        }
        m_text->SetLabel(text);
        playLength = item->GetLengthMs();
    } else {
        m_text->SetLabel("Audio");
    }
    EnableSheetOk(item != nullptr);
    ApplyMaximum(playLength);
}

bool KelWavePage::OpenPreview()
{
    const KelSoundPageEnvironment& environment = KelGetSoundPageEnvironment();
    if (environment.releaseEmulator) {
        // The program's own emulator is released before the preview library is made and opened.
        // The flag is true only when a player state callback exists and answers 1.
        environment.releaseEmulator(environment.playerState && environment.playerState() == 1);
    }
    auto library =
        environment.makePreviewLibrary ? environment.makePreviewLibrary() : KelMakeProgramPreviewLibrary();
    wxWindow* panel = GetWindow();
    // The callback holds the panel's pointer and may run on the library's thread, so it touches no
    // control and just queues an event, which wxQueueEvent allows from other threads. wxQueueEvent
    // also takes ownership of the event. The panel has to exist as long as callbacks can come,
    // which is why its destroy handler releases the engine.
    m_engine = std::make_unique<KelWavePreviewEngine>(std::move(library), [panel](std::int32_t handle) {
        auto* posted = new wxThreadEvent(kEvtWavePreviewEnd, kPreviewEndMessage);
        posted->SetInt(handle);
        wxQueueEvent(panel, posted);
    });
    // After a failure m_engine still exists but is not ready. Other methods therefore test IsReady
    // besides the pointer.
    switch (m_engine->Open(KelGetCurrentPlayMode())) {
    case KelWavePreviewEngine::OpenResult::Ready:
        return true;
    case KelWavePreviewEngine::OpenResult::NoLibrary:
        KelMessageBox::ShowId(kMsgLibraryMissing, KelMsgIcon::Error);
        break;
    case KelWavePreviewEngine::OpenResult::EmulatorError:
        KelMessageBox::ShowId(kMsgEmulatorError, KelMsgIcon::Error);
        break;
    }
    return false;
}

void KelWavePage::ShowPreviewIcon(bool playing)
{
    const int icon = playing ? Ids::kIconStop : Ids::kIconPlay;
    m_preview->SetBitmapLabel(KelSoundPageArt::ButtonIcon(icon));
    // The icon's resource number names the button's look for whoever inspects it.
    m_preview->SetName(wxString::Format("icon%d", icon));
}

void KelWavePage::OnPreviewButton()
{
    if (!m_engine || !m_engine->IsReady()) {
        return;
    }
    // One button serves both directions; the engine's state decides, not the icon.
    if (m_engine->IsPlaying()) {
        StopPreview();
    } else {
        StartPreview();
    }
}

void KelWavePage::StartPreview()
{
    const KelAudioWave* item = FindAudio(GetRoot(), GetIndex());
    if (item == nullptr) {
        return;
    }
    // The volume is read once, at the start of play. Volume and browse stay locked until
    // StopPreview, so the slot cannot change under a running stream, while the preview button
    // stays usable to stop it.
    if (m_engine->Play(*item, m_volume->GetValue())) {
        m_browse->Disable();
        m_volume->Disable();
        ShowPreviewIcon(true);
        m_preview->Enable();
    }
}

// Serves both the user's stop and the natural end of a stream, so the controls unlock in the same
// way.
void KelWavePage::StopPreview()
{
    if (!m_engine || !m_engine->IsReady()) {
        return;
    }
    m_engine->Stop();
    if (GetIndex() >= 0) {
        ShowPreviewIcon(false);
        m_preview->Enable();
        m_browse->Enable();
        m_volume->Enable();
        // Focus is moved only when the window is really visible; an end event can arrive while it
        // is not.
        if (GetWindow() != nullptr && GetWindow()->IsShownOnScreen()) {
            m_preview->SetFocus();
        }
    }
}

void KelWavePage::ReleasePreview()
{
    if (m_engine) {
        m_engine->Release();
    }
}

void KelWavePage::OnPreviewEnd(wxThreadEvent& event)
{
    // An end for a stream the page no longer holds, or after its window went, is old news.
    if (m_closed || !m_engine || !m_engine->Holds(event.GetInt())) {
        return;
    }
    StopPreview();
}

// `typed` is relative to the start offset, so the channel is tested at the sum: offset 1000 and
// typed 500 ask about 1500. Without a score track there is no rule to apply and any start passes.
bool KelWavePage::AcceptsStart(std::int64_t typed)
{
    const KelScoreTrack* score = FindScoreTrack();
    if (score == nullptr) {
        return true;
    }
    const int channel = SelectedChannel();
    return Rules::WaveStartAccepted(typed, true, score->GetStartDelay(),
                                    ChannelTakesAudio(channel, GetStartOffset() + typed));
}

bool KelWavePage::OnKillActive()
{
    // Text still being typed is taken over first, so the base class's check sees the current
    // start. The edit is null until the controls exist.
    if (GetStartEdit() != nullptr) {
        GetStartEdit()->UpdateText();
    }
    return KelSoundEventPage::OnKillActive();
}

bool KelWavePage::TransferDataFromWindow()
{
    // Runs for its effect on the start field; the transfer itself answers true in every case.
    CheckStart();
    return true;
}

// Takes the controls' values into the fields CreateEvent reads. Controls that were never made, or
// a channel list without a selection, leave the values from SetContext. A cleared velocity box is
// stored as -1.
void KelWavePage::OnOK()
{
    if (m_velocityCheck != nullptr) {
        m_velocity = m_velocityCheck->IsChecked() ? m_velocitySlider->GetValue() : -1;
    }
    if (GetChannelCombo() != nullptr && GetChannelCombo()->GetSelection() != wxNOT_FOUND) {
        SetChannel(SelectedChannel());
    }
}

void KelWavePage::OnBrowse()
{
    KelDataRoot* root = GetRoot();
    if (root == nullptr) {
        return;
    }
    KelAudioWaveTable& table = KelAudioWaveTableOf(*root);
    // The registration dialog edits this copy, so leaving it without OK needs no undo: the
    // document's table has not been touched.
    KelAudioWaveTable working(table);
    KelRegistrationRequest request;
    request.parent = GetWindow();
    request.root = root;
    request.captionMode = 1;
    request.selected = GetIndex();
    request.selectionRequired = true;
    const KelRegistrationResult result = KelRunAudioRegistration(request, working);
    if (!result.ok) {
        return;
    }
    // Both comparisons have to come before the assignment below; afterwards the tables are equal
    // and no change could be found.
    const std::vector<int> changed = Rules::ChangedWaveSlots(table, working);
    const bool differs = !(table == working);
    table = working;
    if (differs) {
        root->SetModified();
    }
    // ShowAudio reads the index, so the new one is stored before it runs.
    SetIndex(result.selected);
    if (KelScoreTrack* score = FindScoreTrack(); score != nullptr && !changed.empty()) {
        // Lengths of existing events are fitted after the new table is in place, and just for the
        // slots that changed.
        KelScoreTrackProcessor(*score).FitWaveEventLengths(&changed);
    }
    ShowAudio();
    // A chosen slot is not enough here; the engine must have opened as well.
    m_preview->Enable(GetIndex() >= 0 && m_engine && m_engine->IsReady());
    // This marks the page as changed and follows the dialog's own report, separately from the
    // document's mark above, which follows the comparison of the tables.
    if (result.modified) {
        SetChanged();
    }
}
