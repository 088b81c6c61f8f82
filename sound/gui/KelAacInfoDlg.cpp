/*
 * Shows the first AAC item of the document in a modal dialog and plays it through an emulator
 * library that the dialog owns. Activation drives the library: gaining it loads and initialises,
 * losing it stops the preview and frees everything. The play button switches between StartPreview
 * and StopPreview. The library reports the end of a melody on its own thread, so the callback
 * posts an event to the dialog through a global target guarded by a lock. m_initialized and
 * m_handle record what still has to be undone.
 */
#include "sound/gui/KelAacInfoUi.h"

#include "app/base/KelDialog.h"
#include "app/base/KelMessageBox.h"
#include "core/KelDataRoot.h"
#include "resources/strings/KelStrings.h"
#include "sound/KelAacData.h"
#include "sound/KelAacDataList.h"
#include "sound/KelAacPreview.h"
#include "sound/KelSoundParts.h"
#include "terminal/emulator/KelEmulatorLibrary.h"

#include <wx/bmpbuttn.h>
#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <algorithm>
#include <mutex>

namespace {

namespace Ids = KelAacInfoIds;

constexpr std::uint32_t kMsgLibraryMissing = 33074;
constexpr std::uint32_t kMsgEmulatorError = 5010;
constexpr std::int32_t kStandbyPlay = 1;

// Carries the handle of the melody that ended as its integer.
wxDEFINE_EVENT(kEvtAacPreviewEnd, wxThreadEvent);

// While empty, KelShowAacInformation uses ShowModal.
KelAacModalHook g_modalHook;

// The dialog the library's event callback reaches; the callback runs on the library's thread.
std::mutex g_callbackLock;
// Guarded by g_callbackLock. It is set once a dialog has its library running and cleared when that
// dialog releases it.
wxEvtHandler* g_callbackTarget = nullptr;

// The context is the melody handle that StartPreview packed into a pointer. The lock stays held
// through the post, so ReleaseEmulator cannot clear the target, and the dialog cannot go away,
// between the test and wxQueueEvent.
void PreviewEventCallback(void* context, std::int32_t event, std::int32_t)
{
    if (event != kKelMelodyEventEnd) {
        return;
    }
    std::lock_guard guard(g_callbackLock);
    if (g_callbackTarget) {
        // wxQueueEvent takes ownership of the event, so it is not deleted here.
        auto* posted = new wxThreadEvent(kEvtAacPreviewEnd);
        posted->SetInt(static_cast<int>(reinterpret_cast<std::intptr_t>(context)));
        wxQueueEvent(g_callbackTarget, posted);
    }
}

// Icons 1376 (play) and 1377 (stop), 8 x 8, drawn here.
wxBitmap TransportIcon(bool stop)
{
    wxBitmap icon(8, 8, 24);
    {
        // The inner scope destroys the DC first, because a bitmap must not be selected into a DC
        // while it is converted.
        wxMemoryDC dc(icon);
        dc.SetBackground(wxBrush(wxColour(255, 0, 255)));
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxBLACK_BRUSH);
        if (stop) {
            dc.DrawRectangle(1, 1, 6, 6);
        } else {
            const wxPoint triangle[3] = {{1, 0}, {1, 7}, {7, 4}};
            dc.DrawPolygon(3, triangle);
        }
    }
    wxImage image = icon.ConvertToImage();
    // Magenta turns transparent. The drawing uses only black, so no part of the icon is lost.
    image.SetMaskColour(255, 0, 255);
    return wxBitmap(image);
}

// Forwards each call to a KelEmulatorLibrary held by value, so the dialog depends on the interface
// alone.
class KelEmulatorPreviewLibrary : public KelAacPreviewLibrary {
public:
    bool Load() override { return m_library.LoadEmulator(); }
    void Free() override { m_library.Free(); }
    std::int32_t EmuInitialize(const void* record) override
    {
        return m_library.EmuInitialize(0, record, nullptr, nullptr, nullptr, 0);
    }
    std::int32_t EmuTerminate() override { return m_library.EmuTerminate(); }
    std::int32_t Initialize() override { return m_library.Initialize(); }
    std::int32_t Terminate() override { return m_library.Terminate(); }
    std::int32_t DeviceControlEx(std::int32_t code, std::int32_t index, void* data) override
    {
        return m_library.DeviceControlEx(code, index, data);
    }
    std::int32_t MelodyLoad(const void* data, std::int32_t size, std::int32_t kind,
                            std::int32_t reserved) override
    {
        return m_library.MelodyLoad(data, size, kind, reserved);
    }
    std::int32_t MelodyUnload(std::int32_t handle) override { return m_library.MelodyUnload(handle); }
    std::int32_t MelodyOpenArgInit(TqpiOpenArg* record) override
    {
        return m_library.MelodyOpenArgInit(record);
    }
    std::int32_t MelodyOpen(std::int32_t handle, const TqpiOpenArg* record) override
    {
        return m_library.MelodyOpen(handle, record);
    }
    std::int32_t MelodyClose(std::int32_t handle) override { return m_library.MelodyClose(handle); }
    std::int32_t MelodyStandby(std::int32_t handle, std::int32_t mode, std::int32_t position) override
    {
        return m_library.MelodyStandby(handle, mode, position);
    }
    std::int32_t MelodyStart(std::int32_t handle) override { return m_library.MelodyStart(handle); }
    std::int32_t MelodyStop(std::int32_t handle) override { return m_library.MelodyStop(handle); }
    std::int32_t MelodyControl(std::int32_t handle, std::int32_t code, void* data) override
    {
        return m_library.MelodyControl(handle, code, data);
    }

private:
    KelEmulatorLibrary m_library;
};

// Moves between three states: no library, library initialised, and melody loaded. InitEmulator and
// StartPreview go up, StopPreview drops the melody, and ReleaseEmulator goes back to the bottom
// from any of them.
class KelAacInfoDlg : public KelDialog {
public:
    // Builds the controls and shows the data, but does not load the library; that waits for the
    // first activation.
    explicit KelAacInfoDlg(const KelAacInfoRequest& request)
        : KelDialog(request.parent, Ids::kDialog, "AAC Information", wxDefaultPosition, wxDefaultSize,
                    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
          m_request(request), m_volume(std::clamp(request.volume, 0, 127))
    {
        m_library = request.makeLibrary ? request.makeLibrary() : KelMakeEmulatorPreviewLibrary();
        m_nameText = new wxStaticText(this, Ids::kName, "");
        m_list = new wxListCtrl(this, Ids::kList, wxDefaultPosition, wxSize(340, 150),
                                wxLC_REPORT | wxLC_HRULES | wxLC_VRULES | wxLC_SINGLE_SEL);
        m_list->AppendColumn("Property", wxLIST_FORMAT_LEFT, 160);
        m_list->AppendColumn("Value", wxLIST_FORMAT_LEFT, 40);
        auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, "Preview AAC data");
        m_play = new wxBitmapButton(box->GetStaticBox(), Ids::kPlay, TransportIcon(false));
        m_slider = new wxSlider(box->GetStaticBox(), Ids::kVolume, m_volume, 0, 127);
        box->Add(m_play, 0, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        box->Add(new wxStaticText(box->GetStaticBox(), wxID_ANY, "Volume"), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
        box->Add(m_slider, 1, wxALIGN_CENTER_VERTICAL | wxALL, 4);
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(m_nameText, 0, wxEXPAND | wxALL, 6);
        all->Add(m_list, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
        all->Add(box, 0, wxEXPAND | wxALL, 6);
        SetSizerAndFit(all);
        CentreOnParent();
        ShowIcon(false);

        Bind(wxEVT_ACTIVATE, &KelAacInfoDlg::OnActivate, this);
        // Skip lets wxWidgets lay out the controls for the new size. The column fit is deferred
        // with CallAfter so that it measures the list after that layout.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            event.Skip();
            CallAfter([this] { FitValueColumn(); });
        });
        // The char hook sees keys before the dialog's own Esc handling does.
        Bind(wxEVT_CHAR_HOOK, &KelAacInfoDlg::OnChar, this);
        Bind(wxEVT_BUTTON, &KelAacInfoDlg::OnPlayButton, this, Ids::kPlay);
        Bind(kEvtAacPreviewEnd, &KelAacInfoDlg::OnPreviewEnd, this);
        // The library goes before the modal loop ends; the destructor's later call then finds
        // nothing left to shut down.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
            ReleaseEmulator();
            EndModal(wxID_CANCEL);
        });
        RefreshInfo();
    }

    // Covers ends that bypass the close handler, such as a modal hook that simply returns, and
    // takes this dialog out of g_callbackTarget before it is destroyed.
    ~KelAacInfoDlg() override { ReleaseEmulator(); }

    // Activation as the window manager reports it; tests send it too.
    void Activate(bool active)
    {
        RefreshInfo();
        // StopPreview has to come first: it stops a playing melody and resets the controls, while
        // ReleaseEmulator only closes and unloads, and StopPreview does nothing once the library
        // is gone.
        if (!active) {
            StopPreview();
            ReleaseEmulator();
        } else if (!m_initialized && !InitEmulator()) {
            // Play stays disabled until a later activation succeeds, as each one tries again while
            // the library is not initialised.
            m_play->Disable();
        } else {
            m_play->Enable();
        }
    }

private:
    // Looked up anew on each call instead of being kept, so a change in the document's list is
    // noticed. Callers treat null as nothing to show or play.
    KelAacData* Data() const
    {
        KelAacDataList* list = m_request.root ? KelFindAacDataList(*m_request.root) : nullptr;
        return list ? list->GetAt(0) : nullptr;
    }

    void FitValueColumn()
    {
        if (m_list) {
            // The value column takes what the first one leaves: a client width of 340 and a first
            // column of 160 give 176. Negative widths have special meanings in wxListCtrl, hence
            // the floor of 0.
            m_list->SetColumnWidth(1, std::max(0, m_list->GetClientSize().x - m_list->GetColumnWidth(0) - 4));
        }
    }

    // Rebuilds the whole list on every activation change; without data it stays empty.
    void RefreshInfo()
    {
        FitValueColumn();
        m_list->DeleteAllItems();
        const KelAacData* data = Data();
        if (!data) {
            return;
        }
        m_name = wxString::FromUTF8(data->GetName());
        for (const KelAacInfoRow& row : KelAacInfoRows(*data)) {
            const long at =
                m_list->InsertItem(m_list->GetItemCount(), wxString::FromUTF8(KelLoadString(row.propertyId)));
            m_list->SetItem(at, 1, wxString::FromUTF8(row.value));
        }
        m_nameText->SetLabel(m_name);
    }

    void ShowIcon(bool stop)
    {
        m_play->SetBitmapLabel(TransportIcon(stop));
        // The icon's resource number names the button's look for whoever inspects it.
        m_play->SetName(stop ? "icon1377" : "icon1376");
    }

    // Returns false so that InitEmulator can report and leave in one statement. It only frees the
    // library, so the caller must first undo any initialisation that succeeded.
    bool Fail(std::uint32_t message)
    {
        KelMessageBox::SetModelessOwner(this);
        KelMessageBox::ShowId(message, KelMsgIcon::Error);
        KelMessageBox::ClearModelessOwner();
        m_library->Free();
        m_initialized = false;
        return false;
    }

    // Brings the library up in a fixed order: load, EmuInitialize, Initialize, device settings.
    // Negative results count as failure.
    bool InitEmulator()
    {
        // The document's own player has to let go of the library before the dialog takes it.
        if (m_request.releaseDocumentPlayer) {
            m_request.releaseDocumentPlayer();
        }
        if (!m_library || !m_library->Load()) {
            return Fail(kMsgLibraryMissing);
        }
        const auto record = KelAacPreviewInitRecord(m_request.playMode);
        if (m_library->EmuInitialize(record.data()) < 0) {
            return Fail(kMsgEmulatorError);
        }
        if (m_library->Initialize() < 0) {
            // EmuInitialize has succeeded by now and Fail does not undo it.
            m_library->EmuTerminate();
            return Fail(kMsgEmulatorError);
        }
        m_library->DeviceControlEx(0x10000, 0, nullptr);
        std::uint8_t levels[2] = {20, 20};
        for (int index : {2, 1, 0}) {
            m_library->DeviceControlEx(0x10010, index, levels);
        }
        m_initialized = true;
        // Registered last, so the callback finds this dialog only once the library is fully up.
        std::lock_guard guard(g_callbackLock);
        g_callbackTarget = this;
        return true;
    }

    // Asks the library only for a positive handle and otherwise answers 0.
    std::int32_t Status()
    {
        return m_handle > 0 ? m_library->MelodyControl(m_handle, kKelMelodyControlStatus, nullptr) : 0;
    }

    // Prepares the bytes, loads and opens them, then sets payload, standby, repeat and volume
    // before starting. The status read at the end, not the start call, decides whether the
    // controls change to their playing look.
    void StartPreview()
    {
        KelAacData* data = Data();
        if (!data || !m_initialized) {
            return;
        }
        data->SetPreviewFlag(true);
        // Preparation can fail, in which case the preview flag set just before is taken back.
        if (!KelPrepareAacPreview(data->GetBytes(), m_buffer)) {
            data->SetPreviewFlag(false);
            return;
        }
        m_handle = m_library->MelodyLoad(
            m_buffer.bytes.data(), static_cast<std::int32_t>(m_buffer.bytes.size()), kKelAacMelodyKind, 0);
        m_openArg = TqpiOpenArg{};
        m_library->MelodyOpenArgInit(&m_openArg);
        // These fields are filled in after MelodyOpenArgInit so that its defaults cannot overwrite
        // them.
        m_openArg.eventCallback = &PreviewEventCallback;
        // The handle comes back through the callback and lets OnPreviewEnd tell this melody from
        // an earlier one.
        m_openArg.context = reinterpret_cast<void*>(static_cast<std::intptr_t>(m_handle));
        m_openArg.doubleBuffer = 1;
        m_library->MelodyOpen(m_handle, &m_openArg);
        std::int32_t payload[2] = {2, m_buffer.payloadSize};
        m_library->MelodyControl(m_handle, kKelAacControlPayload, payload);
        m_library->MelodyStandby(m_handle, kStandbyPlay, 0);
        if (m_handle > 0) {
            std::int32_t once = 1;
            m_library->MelodyControl(m_handle, kKelAacControlRepeat, &once);
        }
        // The slider is read only here and is disabled during playback, so the volume is fixed for
        // each run.
        m_volume = std::clamp(m_slider->GetValue(), 0, 127);
        std::int32_t volume = m_volume;
        m_library->MelodyControl(m_handle, kKelAacControlVolume, &volume);
        m_library->MelodyStart(m_handle);
        if (Status() == kKelMelodyStatusPlaying) {
            ShowIcon(true);
            m_play->Enable();
            m_slider->Disable();
        }
    }

    // Serves the button, the end event and deactivation alike. The melody is closed before it is
    // unloaded, and the library stays initialised for the next start.
    void StopPreview()
    {
        if (!m_initialized) {
            return;
        }
        if (Status() == kKelMelodyStatusPlaying) {
            m_library->MelodyStop(m_handle);
        }
        if (m_handle != 0) {
            m_library->MelodyClose(m_handle);
            m_library->MelodyUnload(m_handle);
        }
        // From here on, an end event still queued for this melody no longer matches.
        m_handle = 0;
        ShowIcon(false);
        m_play->Enable();
        m_slider->Enable();
        if (KelAacData* data = Data()) {
            data->SetPreviewFlag(false);
        }
        if (IsShown()) {
            m_play->SetFocus();
        }
    }

    // Undoes the setup in reverse: melody, Terminate, EmuTerminate, Free. It may run several
    // times, since m_initialized guards the library calls and the rest only resets state.
    void ReleaseEmulator()
    {
        if (m_initialized) {
            if (m_handle > 0) {
                m_library->MelodyClose(m_handle);
                m_library->MelodyUnload(m_handle);
            }
            m_handle = 0;
            m_library->Terminate();
            m_library->EmuTerminate();
            m_library->Free();
            m_initialized = false;
        }
        {
            std::lock_guard guard(g_callbackLock);
            // Another dialog may have registered since, and its entry must stay.
            if (g_callbackTarget == this) {
                g_callbackTarget = nullptr;
            }
        }
        // Emptied only after the unload above, so the bytes outlive the melody loaded from them.
        m_buffer = {};
        if (KelAacData* data = Data()) {
            data->SetPreviewFlag(false);
        }
    }

    void OnActivate(wxActivateEvent& event)
    {
        event.Skip();
        Activate(event.GetActive());
    }

    void OnChar(wxKeyEvent& event)
    {
        // Esc and Ctrl+C do not close the dialog.
        const int key = event.GetKeyCode();
        // Key code 3 is the control character that Ctrl+C produces. Returning without Skip
        // swallows the key.
        if (key == WXK_ESCAPE || (event.ControlDown() && (key == 'C' || key == 3))) {
            return;
        }
        event.Skip();
    }

    void OnPlayButton(wxCommandEvent&)
    {
        // Asks the library for the real state instead of trusting the icon.
        if (m_initialized && Status() == kKelMelodyStatusPlaying) {
            StopPreview();
        } else {
            StartPreview();
        }
    }

    // Runs on the GUI thread, so it may touch the controls. If melody 5 was stopped and 6 is
    // playing, a late event carrying 5 is dropped.
    void OnPreviewEnd(wxThreadEvent& event)
    {
        // An end for a melody the dialog no longer holds is old news.
        if (m_handle == 0 || event.GetInt() != m_handle) {
            return;
        }
        StopPreview();
    }

    // A copy of the request, but its root is a plain pointer that must outlive the dialog.
    KelAacInfoRequest m_request;
    std::unique_ptr<KelAacPreviewLibrary> m_library;
    wxStaticText* m_nameText;
    wxListCtrl* m_list;
    wxBitmapButton* m_play;
    wxSlider* m_slider;
    wxString m_name;
    // True from the end of a successful InitEmulator until ReleaseEmulator.
    bool m_initialized = false;
    // Zero means no melody; only positive values are queried for status.
    std::int32_t m_handle = 0;
    KelAacPreviewBuffer m_buffer;
    TqpiOpenArg m_openArg{};
    int m_volume;
};

} // namespace

std::unique_ptr<KelAacPreviewLibrary> KelMakeEmulatorPreviewLibrary()
{
    return std::make_unique<KelEmulatorPreviewLibrary>();
}

// Returns the previous hook, so a caller can put it back afterwards. An empty hook restores
// ShowModal.
KelAacModalHook KelSetAacModalHook(KelAacModalHook hook)
{
    std::swap(g_modalHook, hook);
    return hook;
}

// The dialog lives on the stack, so its library is released before this returns. The hook's result
// is not used.
void KelShowAacInformation(const KelAacInfoRequest& request)
{
    KelAacInfoDlg dialog(request);
    if (g_modalHook) {
        g_modalHook(dialog);
    } else {
        dialog.ShowModal();
    }
}
