/*
 * Runs the modal Object Registration dialog and holds the global hooks and callbacks its helpers
 * use. The dialog works on a KelObjectRegistration session: handlers that edit change the session
 * first and then have the list repaint from it. OK commits the session and looks up the chosen
 * object in the track, while Cancel cancels it; both then finish the session and fill in the
 * result. Rows can be dragged out onto the page window of the current drop target, and files
 * dropped on the dialog are registered. KelShowObjectRegistration is the entry point.
 */
#include "app/base/KelDialog.h"
#include "app/base/KelMessageBox.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelObjectRegistration.h"
#include "graphics/gui/KelChangeNumberDialogs.h"
#include "graphics/gui/KelObjectArt.h"
#include "graphics/gui/KelObjectDialogRun.h"
#include "graphics/gui/KelObjectListCtrl.h"
#include "graphics/gui/KelObjectRegistrationUi.h"
#include "resources/strings/KelStrings.h"

#include <wx/button.h>
#include <wx/dnd.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include <filesystem>

namespace {

namespace Ids = KelObjectRegistrationIds;

constexpr std::uint32_t kCaptionImageDesignation = 2107;
constexpr std::uint32_t kCaptionBitmapDesignation = 2102;

// Not owned. While it is null, no position counts as a place to drop rows.
KelObjectDropTarget* g_dropTarget = nullptr;
// Used by KelShowObjectRegistration when a request brings neither folder function of its own.
std::function<std::string()> g_getLastFolder;
std::function<void(const std::string&)> g_setLastFolder;
// Empty unless installed. When set, these two stand in for ShowModal and for the file dialog.
KelObjectModalHook g_modalHook;
KelObjectFileHook g_fileHook;

// Affects just the label of the JPEG entry; the file patterns are the same for every edition.
bool UsesOptionalJpeg(int edition)
{
    return edition == 16 || edition == 48 || edition == 64;
}

wxString RegistrationFilter(int edition)
{
    // wxWidgets reads this text as label and pattern in turn, split by bars. The two JPEG labels
    // end without a bar because the next piece starts with one.
    return wxString("Object Files (*.png; *.jpg; *.jpeg; *.bmp; *.bms)|*.png; *.jpg; *.jpeg; *.bmp; "
                    "*.bms|PNG Files "
                    "(*.png)|*.png|") +
           (UsesOptionalJpeg(edition) ? "JPEG Files (Optional) (*.jpg; *.jpeg)"
                                      : "JPEG Files (*.jpg; *.jpeg)") +
           "|*.jpg; *.jpeg|Bitmap Files (*.bmp; *.bms)|*.bmp; *.bms|All Files (*.*)|*.*";
}

class KelObjectRegistrationDlg;

// A window owns its drop target, so this object does not outlive the dialog it refers to.
// OnDropFiles is defined after the dialog class because it calls that class's DropFiles.
class KelObjectFileDrop : public wxFileDropTarget {
public:
    explicit KelObjectFileDrop(KelObjectRegistrationDlg& dialog) : m_dialog(dialog) {}
    bool OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) override;

private:
    KelObjectRegistrationDlg& m_dialog;
};

class KelObjectRegistrationDlg : public KelDialog {
public:
    explicit KelObjectRegistrationDlg(const KelObjectRegistrationRequest& request)
        : KelDialog(request.parent, Ids::kDialog, "Object Registration", wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          m_request(request), m_session(request.track, request.mode, request.editionCode)
    {
        // Outside registration mode the list allows a single selection; in registration mode
        // several rows can be selected.
        const bool designation = request.mode != KelObjectRegistration::kModeRegistration;
        // The list asks the session for a row whenever it paints one. That is why OnOk and Cancel
        // set the row count to 0 before the session finishes.
        m_list = new KelObjectListCtrl(
            this, Ids::kList, [this](std::size_t i) -> const KelObjectRow* { return m_session.GetRow(i); },
            designation);
        m_list->SetMinSize(wxSize(460, 420));
        m_list->SetListFont(
            wxFont(wxSize(0, 16), wxFONTFAMILY_TELETYPE, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        const std::pair<int, const char*> labels[] = {{Ids::kRegistration, "Registration"},
                                                      {Ids::kReplace, "Replace"},
                                                      {Ids::kExport, "Export"},
                                                      {Ids::kChangeNumber, "Change Number"},
                                                      {Ids::kDelete, "Delete"},
                                                      {Ids::kSort, "Sort"},
                                                      {wxID_OK, "OK"},
                                                      {wxID_CANCEL, "Cancel"}};
        for (const auto& [id, label] : labels) {
            auto* button = new wxButton(this, id, label);
            buttons->Add(button, 0, wxRIGHT, 3);
            if (id == wxID_OK) {
                button->SetDefault();
            }
        }
        auto* all = new wxBoxSizer(wxVERTICAL);
        all->Add(m_list, 1, wxEXPAND | wxALL, 8);
        all->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
        SetSizerAndFit(all);
        CentreOnParent();

        Bind(wxEVT_BUTTON, &KelObjectRegistrationDlg::OnRegistration, this, Ids::kRegistration);
        Bind(wxEVT_BUTTON, &KelObjectRegistrationDlg::OnReplace, this, Ids::kReplace);
        Bind(wxEVT_BUTTON, &KelObjectRegistrationDlg::OnExport, this, Ids::kExport);
        Bind(wxEVT_BUTTON, &KelObjectRegistrationDlg::OnChangeNumber, this, Ids::kChangeNumber);
        Bind(wxEVT_BUTTON, &KelObjectRegistrationDlg::OnDelete, this, Ids::kDelete);
        Bind(wxEVT_BUTTON, &KelObjectRegistrationDlg::OnSort, this, Ids::kSort);
        Bind(wxEVT_BUTTON, &KelObjectRegistrationDlg::OnOk, this, wxID_OK);
        Bind(wxEVT_BUTTON, &KelObjectRegistrationDlg::OnCancel, this, wxID_CANCEL);
        // Closing the window takes the same path as the Cancel button, so the session is finished
        // in this case too.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Cancel(); });
        Bind(
            wxEVT_LISTBOX, [this](wxCommandEvent&) { UpdateButtons(); }, Ids::kList);
        Bind(wxEVT_HEADER_CLICK, &KelObjectRegistrationDlg::OnColumnClick, this, Ids::kList);
        // Key and mouse events do not travel up to parent windows, so they are bound on the inner
        // rows window itself.
        m_list->GetRowsWindow()->Bind(wxEVT_KEY_DOWN, &KelObjectRegistrationDlg::OnListKey, this);
        m_list->GetRowsWindow()->Bind(wxEVT_LEFT_DOWN, &KelObjectRegistrationDlg::OnListLeftDown, this);
        m_list->GetRowsWindow()->Bind(wxEVT_MOTION, &KelObjectRegistrationDlg::OnListMotion, this);
        // During a drag the dialog holds the mouse capture, so moves and the release arrive here
        // even when the pointer is over another window.
        Bind(wxEVT_MOTION, &KelObjectRegistrationDlg::OnMouseMove, this);
        Bind(wxEVT_LEFT_UP, &KelObjectRegistrationDlg::OnButtonUp, this);
        // wxWidgets requires a window that captures the mouse to handle the loss of that capture.
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndDrag(); });
        SetDropTarget(new KelObjectFileDrop(*this));

        // Comes last, because it needs the list and, through UpdateButtons, the buttons to exist.
        LoadRows();
    }

    ~KelObjectRegistrationDlg() override
    {
        // A window must not be destroyed while it holds the capture.
        if (HasCapture()) {
            ReleaseMouse();
        }
    }

    const KelObjectRegistrationResult& GetResult() const { return m_result; }
    // A run that ended without OK or Cancel (a test's hook) is taken as Cancel.
    void CancelIfOpen()
    {
        // OnOk and Cancel both set a non-zero answer, so a dialog that is already answered is not
        // cancelled afterwards.
        if (m_result.answer == 0) {
            Cancel();
        }
    }
    void DropFiles(const std::vector<std::string>& paths)
    {
        Raise();
        Register(paths);
    }

    // The drag of rows onto the page, in dialog client coordinates (the mouse handlers call these).
    void BeginDrag()
    {
        // Dragging belongs to registration mode and needs at least one selected row. The cursor
        // starts as "no drop", and OnMouseMove changes it when the pointer reaches the page.
        if (m_session.GetMode() != KelObjectRegistration::kModeRegistration ||
            m_list->GetSelections().empty()) {
            return;
        }
        m_dragging = true;
        SetCursor(KelObjectArt::DragCursor(false));
        if (!HasCapture()) {
            CaptureMouse();
        }
    }

private:
    void LoadRows()
    {
        if (!m_session.Load()) {
            // A copy that could not be made ends the filling; the rows before it stay.
        }
        // The count goes in before the selection, since a row can be selected only once the list
        // has it.
        m_list->SetRowCount(m_session.GetRows().size());
        // A negative preselected number asks for no selection, and a number that is not found
        // leaves the list without one too.
        const int preselected =
            m_request.preselectedNumber >= 0 ? m_session.FindRowByNumber(m_request.preselectedNumber) : -1;
        if (preselected >= 0) {
            m_list->SelectOnly(preselected);
        }
        if (m_request.mode == KelObjectRegistration::kModeImageDesignation) {
            SetTitle(wxString::FromUTF8(KelLoadString(kCaptionImageDesignation)));
        } else if (m_request.mode == KelObjectRegistration::kModeBitmapDesignation) {
            SetTitle(wxString::FromUTF8(KelLoadString(kCaptionBitmapDesignation)));
        }
        // The rows are in their loaded order again, so the sort cycle and the header marks start
        // afresh with them.
        m_sortCycle.Reset();
        m_list->SetHeaderImages(0, 0);
        UpdateButtons();
    }

    // Callers use the result without a null check, so the id must belong to a control that already
    // exists in this dialog.
    wxWindow* Control(int id) const { return FindWindow(id); }

    // Looks at the first selected row alone, so with several rows selected Delete follows the
    // topmost one. Change Number and Replace need exactly one row, while Export takes any number
    // from one up.
    void UpdateButtons()
    {
        const std::vector<std::size_t> selected = m_list->GetSelections();
        const KelObjectRow* first = selected.empty() ? nullptr : m_session.GetRow(selected.front());
        // Without matchingRow, OK is available from the start. With it, OK needs a first row of
        // the kind the mode asks for: in image designation, a selected bitmap leaves OK off.
        bool okOn = !m_request.matchingRow;
        if (first) {
            Control(Ids::kDelete)->Enable(!first->referred);
            Control(Ids::kChangeNumber)->Enable(selected.size() < 2);
            Control(Ids::kReplace)->Enable(selected.size() < 2);
            Control(Ids::kExport)->Enable(true);
            const bool matches = (m_request.mode == KelObjectRegistration::kModeImageDesignation &&
                                  first->kind == KelObjectRow::kImage) ||
                                 (m_request.mode == KelObjectRegistration::kModeBitmapDesignation &&
                                  first->kind == KelObjectRow::kBitmap);
            okOn = okOn || matches;
        } else {
            for (int id : {Ids::kDelete, Ids::kChangeNumber, Ids::kReplace, Ids::kExport}) {
                Control(id)->Disable();
            }
        }
        Control(wxID_OK)->Enable(okOn);
        Control(Ids::kRegistration)->Enable(!m_session.AllNumbersUsed());
        Control(Ids::kSort)->Enable(m_session.GetRows().size() > 1);
    }

    // For changes to the set of rows or to their objects. Handlers that just sort or renumber call
    // RefreshRows instead.
    void RowsChanged()
    {
        m_list->SetRowCount(m_session.GetRows().size());
        UpdateButtons();
    }

    std::string LastFolder() const
    {
        // An empty folder leaves the starting place to the file dialog.
        return m_request.getLastFolder ? m_request.getLastFolder() : std::string();
    }
    void RememberFolder(const std::string& path)
    {
        // Keeps the folder and not the file: /a/b.png is stored as /a.
        if (m_request.setLastFolder) {
            m_request.setLastFolder(std::filesystem::path(path).parent_path().string());
        }
    }

    // The boxes the objects' loaders show belong to this dialog while it works.
    template <class F> auto Owning(F work)
    {
        // The local object below clears the owner when the function is left, after the result of
        // work has been formed, and also if work throws.
        KelMessageBox::SetModelessOwner(this);
        struct Clear {
            ~Clear() { KelMessageBox::ClearModelessOwner(); }
        } clear;
        return work();
    }

    void Register(const std::vector<std::string>& paths)
    {
        // If files were added, the list needs the new row count; otherwise it is enough to bring
        // the buttons up to date.
        const int added = Owning([&] { return m_session.RegisterFiles(paths); });
        if (added > 0) {
            RowsChanged();
        } else {
            UpdateButtons();
        }
    }

    void OnRegistration(wxCommandEvent&)
    {
        KelObjectFileRequest request;
        request.multiple = true;
        request.filter = RegistrationFilter(m_session.GetEditionCode());
        request.defaultExtension = "png";
        request.folder = wxString::FromUTF8(LastFolder());
        const std::vector<std::string> paths = KelChooseObjectFiles(this, request);
        // An empty result means that no file was chosen, and nothing changes, not even the
        // remembered folder.
        if (paths.empty()) {
            return;
        }
        RememberFolder(paths.front());
        Register(paths);
    }

    void OnReplace(wxCommandEvent&)
    {
        const int index = m_list->GetFirstSelected();
        const KelObjectRow* row = index >= 0 ? m_session.GetRow(static_cast<std::size_t>(index)) : nullptr;
        if (!row) {
            return;
        }
        // Held until the function ends, so the list does not repaint between the replacement and
        // the new row count.
        wxWindowUpdateLocker lock(m_list);
        KelObjectFileRequest request;
        // The row's kind decides the files on offer: image files for an image row, bitmap files
        // for a bitmap row.
        const bool image = row->kind == KelObjectRow::kImage;
        request.filter = image ? KelImageFileFilter(m_session.GetEditionCode()) : KelBitmapFileFilter();
        request.defaultExtension = image ? "png" : "bms";
        request.folder = wxString::FromUTF8(LastFolder());
        const std::vector<std::string> paths = KelChooseObjectFiles(this, request);
        if (paths.empty()) {
            return;
        }
        RememberFolder(paths.front());
        if (Owning([&] { return m_session.ReplaceRow(static_cast<std::size_t>(index), paths.front()); })) {
            RowsChanged();
        }
    }

    void OnExport(wxCommandEvent&)
    {
        // Each selected row gets its own file dialog, one after the other. Cancelling one skips
        // that row and goes on with the next.
        for (std::size_t index : m_list->GetSelections()) {
            const KelObjectRow* row = m_session.GetRow(index);
            if (!row) {
                continue;
            }
            KelObjectFileRequest request;
            request.save = true;
            request.folder = wxString::FromUTF8(LastFolder());
            // The stored name only: a name read from a document must not lead the dialog elsewhere.
            request.fileName = wxFileName(wxString::FromUTF8(row->GetDisplayName())).GetFullName();
            // The suggested extension follows the object: bmp for a bitmap, jpg for a JPEG image
            // and png for other images.
            if (row->kind == KelObjectRow::kBitmap) {
                request.defaultExtension = "bmp";
                request.filter = KelBitmapFileFilter();
            } else if (row->GetSortType() == KelImageData::kTypeJpeg) {
                request.defaultExtension = "jpg";
                request.filter = "JPEG Files (*.jpg; *.jpeg)|*.jpg; *.jpeg|All Files (*.*)|*.*";
            } else {
                request.defaultExtension = "png";
                request.filter = "PNG Files (*.png)|*.png|All Files (*.*)|*.*";
            }
            const std::vector<std::string> paths = KelChooseObjectFiles(this, request);
            if (paths.empty()) {
                continue;
            }
            Owning([&] {
                return row->kind == KelObjectRow::kBitmap ? row->bitmap->ExportBmp(paths.front())
                                                          : row->image->SaveFile(paths.front());
            });
            // Remembered inside the loop, so the dialog for the next row opens in the folder just
            // used.
            RememberFolder(paths.front());
        }
    }

    void OnDelete(wxCommandEvent&)
    {
        {
            // Covers the time in which the session may already have fewer rows than the list
            // counts. The block ends the lock before RowsChanged sets the new count.
            wxWindowUpdateLocker lock(m_list);
            Owning([&] { return m_session.DeleteRows(m_list->GetSelections()); });
            // After the deletion the old indices may stand for other rows, so none stays selected.
            m_list->SelectOnly(-1);
        }
        // Comes before RowsChanged, which finds no selection and disables the Delete button; the
        // focus must not be left on it.
        m_list->GetRowsWindow()->SetFocus();
        RowsChanged();
    }

    void OnListKey(wxKeyEvent& event)
    {
        if (event.GetKeyCode() == WXK_DELETE) {
            // Posted and not called, so the deletion runs after the list is done with this key
            // event. It then takes the same path as the button.
            wxCommandEvent command(wxEVT_BUTTON, Ids::kDelete);
            command.SetEventObject(this);
            wxPostEvent(this, command);
            return;
        }
        event.Skip();
    }

    void OnSort(wxCommandEvent&)
    {
        wxWindowUpdateLocker lock(m_list);
        // Unlike SortRows behind a header click, this leaves the sort cycle and the header marks
        // as they are.
        m_session.SortNumbers();
        m_list->RefreshRows();
    }

    void OnChangeNumber(wxCommandEvent&)
    {
        const std::vector<std::size_t> selected = m_list->GetSelections();
        // The number to start from comes from one row, so exactly one must be selected.
        if (!m_session.GetTrack() || selected.size() != 1) {
            return;
        }
        std::vector<std::string> oldNumbers, newNumbers;
        const std::int32_t number = m_session.GetRow(selected.front())->GetNumber();
        // Cancelling gives false, so the pairs are applied only after OK.
        if (KelRunChangeObjectNumber(this, m_session, number, oldNumbers, newNumbers)) {
            m_session.ApplyNumberPairs(oldNumbers, newNumbers);
        }
        m_list->RefreshRows();
    }

    void OnColumnClick(wxHeaderCtrlEvent& event)
    {
        // Sorting moves rows: the selection follows its rows.
        std::vector<const KelObjectRow*> selected;
        // Rows are remembered by address, which relies on SortRows keeping the row objects in
        // place and changing just their order. With rows A, B, C and A selected, a new order of C,
        // B, A selects index 2 afterwards.
        for (std::size_t i : m_list->GetSelections()) {
            selected.push_back(m_session.GetRow(i));
        }
        m_session.SortRows(m_sortCycle.Click(event.GetColumn()));
        // Cleared first, or the old indices would stay selected beside the new ones in a multiple
        // selection.
        m_list->SelectOnly(-1);
        for (std::size_t i = 0; i < m_session.GetRows().size(); ++i) {
            if (std::find(selected.begin(), selected.end(), m_session.GetRow(i)) != selected.end()) {
                m_list->SetSelected(i, true);
            }
        }
        // Click has moved the cycle on, so the marks are read after it.
        m_list->SetHeaderImages(m_sortCycle.HeaderImage(0), m_sortCycle.HeaderImage(2));
        m_list->RefreshRows();
    }

    void OnOk(wxCommandEvent&)
    {
        // The order of the steps matters: the selection is read while list and session still have
        // their rows, the track is searched after the commit, and the list is emptied before the
        // session finishes.
        EndDrag();
        m_list->Hide();
        // The back of the ascending selection is the lowest row on screen: of rows 1 and 4, row 4
        // gives the result.
        const int last =
            m_list->GetSelections().empty() ? -1 : static_cast<int>(m_list->GetSelections().back());
        int kind = 0;
        std::int32_t number = -1;
        if (const KelObjectRow* row =
                last >= 0 ? m_session.GetRow(static_cast<std::size_t>(last)) : nullptr) {
            // Kind and number are copied out, so the row itself is not needed once the session
            // commits.
            kind = row->kind;
            number = row->GetNumber();
        }
        m_session.Commit();
        m_result.renumbering = m_session.GetRenumbering();
        KelGraphicsTrack* track = m_session.GetTrack();
        if (track && kind == KelObjectRow::kImage) {
            m_result.image = track->FindImage(number);
        } else if (track && kind == KelObjectRow::kBitmap) {
            m_result.bitmap = track->FindBitmap(number);
        }
        m_list->SetRowCount(0);
        m_session.Finish();
        m_result.answer = wxID_OK;
        EndModal(wxID_OK);
    }

    // Reached from the button, the close box and CancelIfOpen. The last of these comes after the
    // run has ended, so EndModal is called only while the dialog is still modal.
    void Cancel()
    {
        EndDrag();
        m_list->Hide();
        m_list->SetRowCount(0);
        m_session.Cancel();
        m_session.Finish();
        m_result.answer = wxID_CANCEL;
        if (IsModal()) {
            EndModal(wxID_CANCEL);
        }
    }
    void OnCancel(wxCommandEvent&) { Cancel(); }

    // ---- dragging rows onto the page ----

    void OnListLeftDown(wxMouseEvent& event)
    {
        // In the coordinates of the rows window, the same ones OnListMotion compares with.
        m_pressAt = event.GetPosition();
        event.Skip();
    }

    void OnListMotion(wxMouseEvent& event)
    {
        event.Skip();
        // The pointer must move more than 3 pixels along one axis, so a slightly unsteady click
        // starts no drag: pressed at x 10, moving to 13 is not enough and 14 is.
        if (!m_dragging && event.LeftIsDown() &&
            (std::abs(event.GetX() - m_pressAt.x) > 3 || std::abs(event.GetY() - m_pressAt.y) > 3)) {
            BeginDrag();
        }
    }

    // Takes a screen position. Without a target, a page window or a page that is shown, the answer
    // is no.
    bool DropAllowedAt(const wxPoint& screen) const
    {
        KelObjectDropTarget* target = KelGetObjectDropTarget();
        wxWindow* page = target ? target->GetPageWindow() : nullptr;
        if (!page || !page->IsShownOnScreen()) {
            return false;
        }
        const wxRect pageRect(page->ClientToScreen(wxPoint(0, 0)), page->GetClientSize());
        // The dialog may lie over the page, so a point inside the dialog is refused even when the
        // page is beneath it.
        return pageRect.Contains(screen) && !GetScreenRect().Contains(screen);
    }

    void OnMouseMove(wxMouseEvent& event)
    {
        if (!m_dragging) {
            event.Skip();
            return;
        }
        const bool allowed = DropAllowedAt(ClientToScreen(event.GetPosition()));
        // DragCursor draws a new cursor on each call, so it is asked for one only when the answer
        // flips.
        if (allowed != m_dropAllowed) {
            m_dropAllowed = allowed;
            SetCursor(KelObjectArt::DragCursor(allowed));
        }
    }

    // May be called with no drag under way, as OnOk and Cancel do. Once the capture is lost
    // HasCapture is false, and calling ReleaseMouse then would be an error in wxWidgets.
    void EndDrag()
    {
        m_dragging = false;
        SetCursor(wxNullCursor);
        if (HasCapture()) {
            ReleaseMouse();
        }
    }

    void OnButtonUp(wxMouseEvent& event)
    {
        if (!m_dragging) {
            event.Skip();
            return;
        }
        const wxPoint screen = ClientToScreen(event.GetPosition());
        const bool allowed = DropAllowedAt(screen);
        // The drag ends whether or not the drop is allowed, so the cursor and the capture are
        // restored on both paths.
        EndDrag();
        m_dropAllowed = false;
        KelObjectDropTarget* target = KelGetObjectDropTarget();
        if (!allowed || !target) {
            return;
        }
        // The release point, already turned from dialog to screen coordinates, goes on to the
        // page's client area and then, through the target, to the display point the session
        // receives.
        const wxPoint client = target->GetPageWindow()->ScreenToClient(screen);
        const wxPoint display = target->ToDisplayPoint(client);
        m_session.DropRows(m_list->GetSelections(), {display.x, display.y}, target->GetCurrentTime());
        m_list->RefreshRows();
        UpdateButtons();
    }

    // The dialog's own copy, with the folder functions chosen by KelShowObjectRegistration.
    KelObjectRegistrationRequest m_request;
    KelObjectRegistration m_session;
    KelObjectListCtrl* m_list;
    KelObjectSortCycle m_sortCycle;
    KelObjectRegistrationResult m_result;
    bool m_dragging = false;
    bool m_dropAllowed = false;
    wxPoint m_pressAt;
};

bool KelObjectFileDrop::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names)
{
    std::vector<std::string> paths;
    for (const wxString& name : names) {
        // Paths are handed on as UTF-8, just as KelChooseObjectFiles does.
        paths.push_back(name.utf8_string());
    }
    m_dialog.DropFiles(paths);
    return true;
}

} // namespace

wxString KelImageFileFilter(int edition)
{
    // Follows RegistrationFilter in its JPEG label but leaves out the bitmap types.
    return wxString("Image Files (*.png; *.jpg; *.jpeg)|*.png; *.jpg; *.jpeg|PNG Files (*.png)|*.png|") +
           (UsesOptionalJpeg(edition) ? "JPEG Files (Optional) (*.jpg; *.jpeg)"
                                      : "JPEG Files (*.jpg; *.jpeg)") +
           "|*.jpg; *.jpeg|All Files (*.*)|*.*";
}

wxString KelBitmapFileFilter()
{
    return "Bitmap Files (*.bmp; *.bms)|*.bmp; *.bms|All Files (*.*)|*.*";
}

// Stores just the pointer, so call this with null before the target is destroyed.
void KelSetObjectDropTarget(KelObjectDropTarget* target)
{
    g_dropTarget = target;
}

KelObjectDropTarget* KelGetObjectDropTarget()
{
    return g_dropTarget;
}

KelObjectModalHook KelSetObjectModalHook(KelObjectModalHook hook)
{
    // The swap leaves the previous hook in the parameter, so the caller gets it back and can
    // restore it with a second call.
    std::swap(g_modalHook, hook);
    return hook;
}

KelObjectFileHook KelSetObjectFileHook(KelObjectFileHook hook)
{
    std::swap(g_fileHook, hook);
    return hook;
}

// The hook's return value is taken as the dialog's answer. The Change Number dialogs run through
// here as well, so a hook must be ready for more than one kind of dialog.
int KelRunObjectDialog(wxDialog& dialog)
{
    return g_modalHook ? g_modalHook(dialog) : dialog.ShowModal();
}

std::vector<std::string> KelChooseObjectFiles(wxWindow* parent, const KelObjectFileRequest& request)
{
    // The hook's paths are returned as they are; the extension step below does not apply to them.
    if (g_fileHook) {
        return g_fileHook(request);
    }
    long style = request.save ? wxFD_SAVE | wxFD_OVERWRITE_PROMPT : wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    if (request.multiple) {
        style |= wxFD_MULTIPLE;
    }
    wxFileDialog dialog(parent, wxFileSelectorPromptStr, request.folder, request.fileName, request.filter,
                        style);
    if (dialog.ShowModal() != wxID_OK) {
        return {};
    }
    wxArrayString chosen;
    // With wxFD_MULTIPLE the choice must be read through GetPaths; GetPath is for dialogs with a
    // single file.
    if (request.multiple) {
        dialog.GetPaths(chosen);
    } else {
        chosen.push_back(dialog.GetPath());
    }
    // Paths are taken whole, however long.
    std::vector<std::string> paths;
    for (wxString path : chosen) {
        // When saving with the default extension png, photo becomes photo.png, while a name that
        // has an extension keeps it. Names chosen for opening are not altered.
        if (request.save && wxFileName(path).GetExt().empty()) {
            path += "." + request.defaultExtension;
        }
        paths.push_back(path.utf8_string());
    }
    return paths;
}

// Replaces both functions at once; passing empty ones leaves requests without a fallback.
void KelSetObjectLastFolder(std::function<std::string()> get, std::function<void(const std::string&)> set)
{
    g_getLastFolder = std::move(get);
    g_setLastFolder = std::move(set);
}

KelObjectRegistrationResult KelShowObjectRegistration(const KelObjectRegistrationRequest& given)
{
    // Without a track no dialog is shown and the caller gets a default result.
    if (!given.track) {
        return {};
    }
    KelObjectRegistrationRequest request = given;
    // The fallback applies as a pair: a request with just one of the two functions keeps that one
    // alone, so the folder is not read from one source and written to another.
    if (!request.getLastFolder && !request.setLastFolder) {
        request.getLastFolder = g_getLastFolder;
        request.setLastFolder = g_setLastFolder;
    }
    KelObjectRegistrationDlg dialog(request);
    // The return value is not used, since GetResult carries the answer.
    KelRunObjectDialog(dialog);
    dialog.CancelIfOpen();
    return dialog.GetResult();
}
