// The dialog "XV Registration" (3959): registers, replaces, exports, deletes, edits and makes XV-Scripts
// in a working copy of the document's table, which the caller takes back on OK.
#include "app/base/KelDialog.h"
#include "app/base/KelMessageBox.h"
#include "app/base/KelPopupGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelEdition.h"
#include "core/accessor/KelDataAccessor.h"
#include "resources/strings/KelStrings.h"
#include "sound/KelSoundParts.h"
#include "sound/KelXvEventTable.h"
#include "sound/KelXvScriptHost.h"
#include "sound/pagerules/KelSoundPageRules.h"
#include "sound/score/KelScoreTrack.h"
#include "sound/score/KelScoreTrackProcessor.h"
#include "views/sound/pages/KelRegistrationSupport.h"
#include "views/sound/pages/KelSoundPageArt.h"
#include "views/sound/pages/KelSoundPagesUi.h"
#include "views/sound/pages/KelXvListBox.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>

namespace {

namespace Ids = KelSoundPageIds;
namespace Support = KelRegistrationSupport;

constexpr std::uint32_t kCaptionDesignation = 8;
constexpr std::uint32_t kMsgIllegalFormat = 25010;
constexpr std::uint32_t kMsgTableFull = 25058;
constexpr std::uint32_t kMsgNoMemory = 25028;
constexpr std::uint32_t kMsgScriptUsed = 20014;
// The codes behind the two entries of the language list: entry 0 stands for 8, entry 1 for 2.
constexpr std::int32_t kLanguageC = 8;
constexpr std::int32_t kLanguageJ = 2;

const char* const kFilter = "XVS Files (*.xvs)|*.xvs|All Files (*.*)|*.*";

// Posted by the dialog to itself, so that a new script is begun from the event loop and not inside
// the mouse handler that asked for it.
wxDEFINE_EVENT(kEvtNewScript, wxCommandEvent);

// Works directly on the table passed in: registering, replacing, deleting and editing take effect
// there at once, and Cancel undoes none of it. The caller has to pass a copy and drop it after a
// cancel. m_selected remembers a slot, not a list position, so the selection survives the
// rebuilding of the list by Fill.
class KelXvRegistrationDlg : public KelDialog {
public:
    KelXvRegistrationDlg(const KelRegistrationRequest& request, KelXvEventTable& working)
        : KelDialog(request.parent, Ids::kXvRegistration, "XV Registration"), m_request(request),
          m_table(working), m_selected(request.selected),
          m_chinese(KelCurrentXvScriptHost().GetEdition() == kKelEditionChinese)
    {
        m_list = new KelXvListBox(this, Ids::kXvList, wxSize(380, 260));
        m_language = new wxChoice(this, Ids::kXvLanguage);
        // The order is fixed: FillLanguage and OnLanguage read position 1 as language J and
        // anything else as C.
        m_language->Append("XV#C");
        m_language->Append("XV#G");
        auto* buttons = new wxBoxSizer(wxVERTICAL);
        const std::pair<int, const char*> labels[] = {
            {Ids::kXvRegister, "Registration"}, {Ids::kXvReplace, "Replace"}, {Ids::kXvExport, "Export"},
            {Ids::kXvDelete, "Delete"},         {Ids::kXvEdit, "Edit"},       {Ids::kXvNew, "New"}};
        buttons->Add(m_language, 0, wxEXPAND | wxBOTTOM, 6);
        for (const auto& [id, label] : labels) {
            buttons->Add(new wxButton(this, id, label), 0, wxEXPAND | wxBOTTOM, 3);
        }
        buttons->AddStretchSpacer();
        auto* ok = new wxButton(this, wxID_OK, "OK");
        ok->SetDefault();
        buttons->Add(ok, 0, wxEXPAND | wxBOTTOM, 3);
        buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxEXPAND);
        auto* all = new wxBoxSizer(wxHORIZONTAL);
        all->Add(m_list, 1, wxEXPAND | wxALL, 8);
        all->Add(buttons, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 8);
        SetSizerAndFit(all);
        CentreOnParent();

        SetIcon(KelSoundPageArt::SmallIcon(Ids::kIconXv));
        if (request.captionMode == 1) {
            SetTitle(wxString::FromUTF8(KelLoadString(kCaptionDesignation)));
        }
        // The window takes ownership of the drop target. The drop comes from another window, so
        // the dialog is raised first, to have any message appear in front.
        SetDropTarget(new Support::FileDrop([this](const std::vector<std::string>& paths) {
            Raise();
            RegisterFiles(paths);
        }));

        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnRegistration(); }, Ids::kXvRegister);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnReplace(); }, Ids::kXvReplace);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnExport(); }, Ids::kXvExport);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, Ids::kXvDelete);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); }, Ids::kXvEdit);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { OnNew(); }, Ids::kXvNew);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(true); }, wxID_OK);
        Bind(
            wxEVT_BUTTON, [this](wxCommandEvent&) { Finish(false); }, wxID_CANCEL);
        // Closing by the title bar counts as Cancel and leaves the same result.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(false); });
        Bind(
            wxEVT_CHOICE, [this](wxCommandEvent&) { OnLanguage(); }, Ids::kXvLanguage);
        Bind(
            wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); }, Ids::kXvList);
        Bind(
            wxEVT_LISTBOX_DCLICK, [this](wxCommandEvent&) { OnListDoubleClick(); }, Ids::kXvList);
        // The list's 1124 and the dialog's own go through one post.
        Bind(kKelEvtXvListNew, [this](wxCommandEvent&) { PostNew(); });
        Bind(kEvtNewScript, [this](wxCommandEvent&) { OnNewMessage(); });
        // The Delete key is consumed here; other keys are skipped on, or the list would lose its
        // keyboard navigation.
        m_list->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
            if (event.GetKeyCode() == WXK_DELETE) {
                OnDelete();
                return;
            }
            event.Skip();
        });

        // Has to come last: it ends in UpdateButtons, which finds the buttons by their ids. `true`
        // marks the one filling that records the language found on opening.
        Fill(true);
    }

    const KelRegistrationResult& GetResult() const { return m_result; }

    // A run that ended without OK or Cancel (a test's hook) is taken as Cancel.
    void CancelIfOpen()
    {
        if (!m_finished) {
            Finish(false);
        }
    }

    // Message 1124: one "New" for any number of posts waiting at once, so a double click that reaches the
    // dialog through the list and through its own notification makes one script.
    void PostNew()
    {
        // A request is already waiting in the event queue and will serve this one too.
        if (m_newPending) {
            return;
        }
        m_newPending = true;
        wxCommandEvent posted(kEvtNewScript, KelXvListBox::kNewScriptMessage);
        wxPostEvent(this, posted);
    }

private:
    // The slot of the selected entry, -1 for none.
    int SelectedSlot() const
    {
        // The list position is not the slot, since empty slots have no entry. The slot number
        // itself is stored in the entry's client data, disguised as a pointer, and must never be
        // dereferenced.
        const int at = m_list->GetSelection();
        return at == wxNOT_FOUND
                   ? -1
                   : static_cast<int>(reinterpret_cast<std::intptr_t>(m_list->GetClientData(at)));
    }

    // Points into the working table, so it is good only until that slot is removed or refilled.
    // Null when nothing is selected.
    KelXvScript* SelectedScript() const
    {
        const int slot = SelectedSlot();
        return slot >= 0 ? m_table.GetAt(slot) : nullptr;
    }

    // Asks the document, not the working table, because the events that use a slot live there.
    // Without a document no slot counts as used.
    bool IsUsed(int slot) const
    {
        return m_request.root != nullptr && slot >= 0 &&
               KelDataAccessor(*m_request.root).IsXvScriptUsed(slot);
    }

    // Rebuilds the list from the table, then selection, language list and buttons. Methods that
    // change the table set m_selected first and then call this, which is how a new entry comes up
    // selected.
    void Fill(bool initial = false)
    {
        m_list->Clear();
        int selectAt = wxNOT_FOUND;
        const bool romaji = KelXvScript::IsRomajiEdition(KelCurrentXvScriptHost().GetEdition());
        int lastLanguage = -1;
        for (int slot = 0; slot < KelXvEventTable::kSlotCount; ++slot) {
            const KelXvScript* script = m_table.GetAt(slot);
            if (script == nullptr) {
                continue;
            }
            const int flags = romaji && script->GetLanguageCode() == kLanguageJ ? 6 : 2;
            const wxString text =
                wxString::Format("%d: ", slot) + wxString::FromUTF8(script->GetDisplayText(flags));
            // With scripts in slots 0 and 4, the second entry has position 1 and carries 4.
            const int at = m_list->Append(text, reinterpret_cast<void*>(static_cast<std::intptr_t>(slot)));
            if (slot == m_selected) {
                selectAt = at;
            }
            // Overwritten on every filled slot, so after the loop it is the language of the
            // highest one, or -1 for an empty table.
            lastLanguage = script->GetLanguageCode();
        }
        if (selectAt != wxNOT_FOUND) {
            m_list->SetSelection(selectAt);
        } else {
            // The remembered slot is empty now, for example after a delete; forgetting it keeps a
            // later script in that slot from being selected by accident.
            m_selected = -1;
        }
        if (m_chinese) {
            FillLanguage(initial, lastLanguage);
        } else {
            m_language->Hide();
        }
        UpdateButtons();
    }

    // Keeps list and host in one language. While scripts are registered the choice is locked and
    // the last script's language goes to the host; with an empty table the user may choose.
    void FillLanguage(bool initial, int lastLanguage)
    {
        KelXvScriptHost& host = KelCurrentXvScriptHost();
        m_language->Enable();
        if (!m_list->IsEmpty()) {
            if (lastLanguage == kLanguageJ) {
                m_language->SetSelection(1);
            }
            m_language->Disable();
        }
        // Recorded on the first filling only, since later ones already reflect changes made in the
        // dialog. The page that opened the dialog uses it to reset the host after a cancel. An
        // empty table records -1.
        if (initial) {
            m_result.savedXvLanguage = m_list->IsEmpty() ? -1 : lastLanguage;
        }
        // With an empty table the list decides: position 1 gives 2, position 0 or no selection
        // gives 8.
        const std::int32_t language =
            !m_list->IsEmpty() ? lastLanguage : (m_language->GetSelection() == 1 ? kLanguageJ : kLanguageC);
        host.SetXvLanguage(-1);
        host.SetXvLanguage(language);
        // No selection was already counted as C above; now the list shows it as well.
        if (m_language->GetSelection() == wxNOT_FOUND) {
            m_language->SetSelection(0);
        }
    }

    void OnLanguage()
    {
        KelXvScriptHost& host = KelCurrentXvScriptHost();
        host.SetXvLanguage(-1);
        host.SetXvLanguage(m_language->GetSelection() == 1 ? kLanguageJ : kLanguageC);
    }

    void UpdateButtons()
    {
        const int slot = SelectedSlot();
        // With nothing selected the remembered slot stays, so a mere loss of selection does not
        // forget it.
        if (slot >= 0) {
            m_selected = slot;
        }
        // The rule sees four facts: a free slot, a selected entry, whether the caller insists on a
        // selection, and whether the document uses the slot.
        const KelSoundPageRules::XvButtons b = KelSoundPageRules::XvRegistrationButtons(
            m_table.FindFreeSlot() >= 0, slot >= 0, m_request.selectionRequired, IsUsed(slot));
        const std::pair<int, bool> states[] = {{Ids::kXvRegister, b.registration},
                                               {Ids::kXvNew, b.newScript},
                                               {Ids::kXvReplace, b.replace},
                                               {Ids::kXvExport, b.exportFile},
                                               {Ids::kXvDelete, b.remove},
                                               {Ids::kXvEdit, b.edit},
                                               {wxID_OK, b.ok}};
        for (const auto& [id, on] : states) {
            // The result of FindWindow is used without a test, so an id added to this table needs
            // a control made in the constructor.
            FindWindow(id)->Enable(on);
        }
    }

    // One file into the first free slot; false when it failed (its script is gone again).
    bool RegisterFile(const std::string& path)
    {
        auto script = std::make_unique<KelXvScript>();
        // A file that cannot be loaded ends the attempt without a message from this method.
        if (!script->LoadFile(path)) {
            return false;
        }
        // A negative play time marks a script that loaded but cannot be used. It is turned away
        // before it takes a slot.
        if (script->CountPlayTime() < 0) {
            KelMessageBox::ShowId(kMsgIllegalFormat, KelMsgIcon::Information);
            return false;
        }
        // A negative slot means there was no room. Whatever the local pointer still owns is freed
        // on return.
        const int slot = m_table.Add(script);
        if (slot < 0) {
            KelMessageBox::ShowId(kMsgTableFull, KelMsgIcon::Warning);
            return false;
        }
        // Set before Fill, which selects the entry of this slot.
        m_selected = slot;
        Fill();
        return true;
    }

    void RegisterFiles(const std::vector<std::string>& paths)
    {
        // One owner scope spans the batch, and the first failure ends it: if the second of three
        // files fails, the first stays registered and the third is not tried.
        Support::Owning(this, [&] {
            for (const std::string& path : paths) {
                if (!RegisterFile(path)) {
                    break;
                }
            }
        });
        // RegisterFile refreshes the dialog on success only, so this covers a batch that ended in
        // a failure.
        UpdateButtons();
    }

    // Common settings for opening and saving, starting in the last folder used. OnExport adds a
    // file name of its own.
    KelObjectFileRequest FileRequest(bool save = false, bool multiple = false) const
    {
        KelObjectFileRequest request;
        request.save = save;
        request.multiple = multiple;
        request.filter = kFilter;
        request.defaultExtension = "xvs";
        request.folder = wxString::FromUTF8(Support::LastFolder());
        return request;
    }

    void OnRegistration()
    {
        const std::vector<std::string> paths = Support::ChooseFiles(this, FileRequest(false, true));
        if (paths.empty()) {
            return;
        }
        Support::RememberFolder(paths.front());
        RegisterFiles(paths);
    }

    void OnReplace()
    {
        KelXvScript* selected = SelectedScript();
        if (selected == nullptr) {
            return;
        }
        const std::vector<std::string> paths = Support::ChooseFiles(this, FileRequest());
        if (paths.empty()) {
            return;
        }
        Support::RememberFolder(paths.front());
        Support::Owning(this, [&] {
            // The file is loaded and checked in a local script, so a bad file leaves the
            // registered one untouched. The copy at the end keeps the slot number, and with it the
            // events that refer to it.
            KelXvScript replacement;
            if (!replacement.LoadFile(paths.front())) {
                return;
            }
            if (replacement.CountPlayTime() < 0) {
                KelMessageBox::ShowId(kMsgIllegalFormat, KelMsgIcon::Information);
                return;
            }
            *selected = replacement;
            // Reached only when the replacement went through; both failures return earlier.
            m_result.modified = true;
            Fill();
        });
    }

    void OnExport()
    {
        const KelXvScript* selected = SelectedScript();
        if (selected == nullptr) {
            return;
        }
        KelObjectFileRequest request = FileRequest(true);
        // The script's own name is offered as the file name.
        request.fileName = wxString::FromUTF8(selected->GetName());
        const std::vector<std::string> paths = Support::ChooseFiles(this, request);
        if (paths.empty()) {
            return;
        }
        Support::Owning(this, [&] { selected->SaveFile(paths.front()); });
        Support::RememberFolder(paths.front());
    }

    void OnDelete()
    {
        const int slot = SelectedSlot();
        if (slot < 0) {
            return;
        }
        // A script that events of the document refer to is refused with a message, as removing it
        // would leave them pointing at an empty slot.
        if (IsUsed(slot)) {
            Support::Owning(this, [] { KelMessageBox::ShowId(kMsgScriptUsed, KelMsgIcon::Warning); });
        } else {
            m_table.RemoveAt(slot);
        }
        Fill();
        // Focus returns to the list, where the Delete key is handled, so the keyboard can go on
        // from there.
        m_list->SetFocus();
    }

    // The script editor of the voice-script library, with the dialog out of the popup guard meanwhile.
    bool RunEditor(KelXvScript& script)
    {
        // The answer tells whether the dialog was registered at all; only then is it added again
        // below, so the guard ends up as it was.
        const int registered = KelPopupGuard::RemoveWindow(this);
        bool confirmed = false;
        Support::Owning(this, [&] { confirmed = script.OpenEditor(); });
        if (registered != 0) {
            KelPopupGuard::AddWindow(this);
        }
        // The editor's window had the foreground, so the dialog takes it back together with the
        // focus.
        Raise();
        SetFocus();
        return confirmed;
    }

    void OnEdit()
    {
        KelXvScript* selected = SelectedScript();
        if (selected == nullptr) {
            return;
        }
        // The editor works on the table's own script, not on a copy, so Fill is needed afterwards
        // to show its new text.
        RunEditor(*selected);
        Fill();
        m_result.modified = true;
    }

    void OnNew()
    {
        // Asked before the editor opens, so that the user does not write a script for which there
        // is no room.
        if (m_table.FindFreeSlot() < 0) {
            Support::Owning(this, [] { KelMessageBox::ShowId(kMsgTableFull, KelMsgIcon::Warning); });
            return;
        }
        // The nothrow form gives null when memory runs out, which leads to the message below
        // instead of an exception.
        std::unique_ptr<KelXvScript> script(new (std::nothrow) KelXvScript);
        if (!script) {
            Support::Owning(this, [] { KelMessageBox::ShowId(kMsgNoMemory, KelMsgIcon::Error); });
            return;
        }
        bool cleared = false;
        // The script has to be cleared before it gets a name and goes to the editor; when that
        // fails, nothing has been added yet and the method can just leave.
        Support::Owning(this, [&] { cleared = script->Clear(); });
        if (!cleared) {
            return;
        }
        // The name is worked out from the scripts already in the table, so this comes before the
        // new one is added.
        script->SetName(KelSoundPageRules::NewXvScriptName(m_table));
        // The script enters the table only when the editor was confirmed; otherwise the local
        // pointer frees it on return.
        if (RunEditor(*script)) {
            const int slot = m_table.Add(script);
            if (slot < 0) {
                Support::Owning(this, [] { KelMessageBox::ShowId(kMsgTableFull, KelMsgIcon::Warning); });
            } else {
                m_selected = slot;
            }
        }
        Fill();
    }

    void OnNewMessage()
    {
        // Cleared before OnNew, which stays inside the editor for as long as the user works there.
        // Cleared afterwards, a request made meanwhile would be swallowed.
        m_newPending = false;
        OnNew();
    }

    void OnListDoubleClick()
    {
        // Editing needs a selected entry and an enabled Edit button, so a double click obeys the
        // same rule as the button. In other cases it asks for a new script.
        if (SelectedSlot() >= 0 && FindWindow(Ids::kXvEdit)->IsEnabled()) {
            OnEdit();
            return;
        }
        // "New" says 25058 itself when the table is full.
        PostNew();
    }

    // The single way out for OK, Cancel and close. The result is complete before the modal loop
    // ends, and a cancelled run reports slot -1. Outside a modal run it just records the result,
    // as CancelIfOpen needs.
    void Finish(bool ok)
    {
        // Keeps CancelIfOpen from overwriting a result that is already settled.
        m_finished = true;
        m_result.ok = ok;
        m_result.selected = ok ? SelectedSlot() : -1;
        if (IsModal()) {
            EndModal(ok ? wxID_OK : wxID_CANCEL);
        }
    }

    KelRegistrationRequest m_request;
    // The caller's table, held by reference: it has to outlive the dialog.
    KelXvEventTable& m_table;
    int m_selected;
    bool m_chinese;
    bool m_finished = false;
    // True from PostNew until OnNewMessage takes the request up.
    bool m_newPending = false;
    KelRegistrationResult m_result;
    KelXvListBox* m_list;
    wxChoice* m_language;
};

} // namespace

// The result is returned by value, because the dialog that holds it is gone when this function
// ends.
KelRegistrationResult KelRunXvRegistration(const KelRegistrationRequest& request, KelXvEventTable& working)
{
    KelXvRegistrationDlg dialog(request, working);
    Support::RunModal(dialog);
    dialog.CancelIfOpen();
    return dialog.GetResult();
}

// Opens the registration on its own, without a page: no selection is required and the title stays
// as it is. The document is touched after OK only, and just when the copy differs.
void KelOpenXvRegistration(wxWindow* parent, KelDataRoot& root)
{
    KelXvEventTable& table = KelXvEventTableOf(root);
    KelXvEventTable working(table);
    KelRegistrationRequest request;
    request.parent = parent;
    request.root = &root;
    const KelRegistrationResult result = KelRunXvRegistration(request, working);
    if (!result.ok || table == working) {
        return;
    }
    // Taken before the assignment, which makes both tables equal.
    const std::vector<int> changed = KelSoundPageRules::ChangedXvSlots(table, working);
    table = working;
    // The cast gives null when the document has no such track; the new table is kept all the same
    // and just the fitting of event lengths is left out.
    if (auto* score = dynamic_cast<KelScoreTrack*>(root.FindTrackOfType(kKelTrackTypeScore));
        score != nullptr && !changed.empty()) {
        KelScoreTrackProcessor(*score).FitXvEventLengths(&changed);
    }
    root.SetModified();
}
