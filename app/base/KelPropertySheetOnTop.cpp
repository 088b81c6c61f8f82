/*
 * Runs a tabbed dialog whose pages get their controls on first activation. BuildPages adds an
 * empty panel per page and activates the start page; later tab clicks and SetActivePage both lead
 * to Activate, once the page being left has agreed in OnKillActive. PressOK, PressCancel and
 * EndWithCloseCode end in Finish. Showing the sheet registers it with the popup guard and as
 * message-box owner; hiding or destroying it undoes that. m_pages and the book's tabs share one
 * order, so an index serves both.
 */
#include "app/base/KelPropertySheetOnTop.h"

#include "app/base/KelMessageBox.h"
#include "app/base/KelPopupGuard.h"
#include "app/base/KelPropertyPage.h"
#include "resources/strings/KelStrings.h"

#include <wx/bookctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>

namespace {

// What a tab takes beside its label (the theme's padding and borders, measured with some room).
constexpr int kTabPadding = 44;

// GTK's notebook scrolls its tabs rather than asking for their width: the sheet asks for it instead,
// so every tab shows without the scroll arrows.
int TabStripWidth(const wxBookCtrlBase& book)
{
    // Labels 30 and 50 pixels wide give (30 + 44) + (50 + 44) = 168.
    int width = 0;
    for (std::size_t i = 0; i < book.GetPageCount(); ++i) {
        width += book.GetTextExtent(book.GetPageText(i)).x + kTabPadding;
    }
    return width;
}

} // namespace

KelPropertySheetOnTop::KelPropertySheetOnTop(wxWindow* parent, const wxString& caption)
    : wxPropertySheetDialog(parent, wxID_ANY, caption)
{
    CreateButtons(wxOK | wxCANCEL);
    Bind(wxEVT_SHOW, &KelPropertySheetOnTop::OnShow, this);
    Bind(wxEVT_BOOKCTRL_PAGE_CHANGING, &KelPropertySheetOnTop::OnPageChanging, this);
    Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, &KelPropertySheetOnTop::OnPageChanged, this);
    Bind(wxEVT_BUTTON, &KelPropertySheetOnTop::OnButton, this);
    Bind(wxEVT_CLOSE_WINDOW, &KelPropertySheetOnTop::OnCloseWindow, this);
}

KelPropertySheetOnTop::KelPropertySheetOnTop(std::uint32_t captionId, wxWindow* parent, int startPage)
    : KelPropertySheetOnTop(parent, wxString::FromUTF8(KelLoadString(captionId)))
{
    // Not range-checked here; BuildPages turns an index without a page into 0.
    m_active = startPage;
}

KelPropertySheetOnTop::~KelPropertySheetOnTop()
{
    // The pages belong to the owner and may be gone already (a sheet holding its pages as members
    // destroys them first): they are not touched here.
    Unregister();
}

void KelPropertySheetOnTop::AddPage(KelPropertyPage* page)
{
    if (!page) {
        return;
    }
    page->Attach(this);
    m_pages.push_back(page);
    // Before the build BuildPages makes the tabs; afterwards a new page needs its own at once to
    // keep the indexes in step.
    if (m_built) {
        GetBookCtrl()->AddPage(new wxPanel(GetBookCtrl(), wxID_ANY), page->GetTabLabel());
    }
}

KelPropertyPage* KelPropertySheetOnTop::GetPage(int index) const
{
    return index >= 0 && index < GetPageCount() ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

int KelPropertySheetOnTop::GetPageIndex(const KelPropertyPage* page) const
{
    for (int i = 0; i < GetPageCount(); ++i) {
        if (m_pages[static_cast<std::size_t>(i)] == page) {
            return i;
        }
    }
    return -1;
}

void KelPropertySheetOnTop::BuildPages()
{
    if (m_built) {
        return;
    }
    // Set before OnInitSheet, so a page added from there gets its tab from AddPage, as the loop
    // below has already run.
    m_built = true;
    wxBookCtrlBase* book = GetBookCtrl();
    for (KelPropertyPage* page : m_pages) {
        book->AddPage(new wxPanel(book, wxID_ANY), page->GetTabLabel());
    }
    // A book may select its first tab by itself while tabs are added; until this point the page
    // handlers ignore such events.
    m_ready = true;
    if (m_smallIconId != -1 && m_smallIcon.IsOk()) {
        SetIcon(m_smallIcon);
    }
    OnInitSheet();
    if (m_active < 0 || m_active >= GetPageCount()) {
        m_active = 0;
    }
    if (GetPageCount() > 0) {
        // ChangeSelection sends no page events, unlike SetSelection, so the page is activated by
        // the direct call below and only once.
        book->ChangeSelection(static_cast<std::size_t>(m_active));
        Activate(m_active);
    }
    LayoutDialog();
    // Measured after the layout has sized the book: tabs needing 500 in a book 420 wide widen the
    // sheet by 80.
    if (const int missing = TabStripWidth(*book) - book->GetSize().x; missing > 0) {
        SetSize(GetSize() + wxSize(missing, 0));
    }
}

bool KelPropertySheetOnTop::SetActivePage(int index)
{
    if (index < 0 || index >= GetPageCount()) {
        return false;
    }
    if (!m_built) {
        m_active = index;
        return true;
    }
    if (index == m_active) {
        return true;
    }
    // A refusal leaves both m_active and the selected tab as they were.
    if (KelPropertyPage* current = GetActivePage();
        current && current->IsCreated() && !current->OnKillActive()) {
        return false;
    }
    GetBookCtrl()->ChangeSelection(static_cast<std::size_t>(index));
    Activate(index);
    return true;
}

void KelPropertySheetOnTop::Activate(int index)
{
    // Set before any page code runs, so GetActivePage already names the new page in OnInitDialog
    // and OnSetActive.
    m_active = index;
    KelPropertyPage* page = GetPage(index);
    if (!page) {
        return;
    }
    const bool first = !page->IsCreated();
    if (first) {
        wxWindow* panel = GetBookCtrl()->GetPage(static_cast<std::size_t>(index));
        page->Create(panel);
        page->OnInitDialog();
        panel->Layout();
        // A page made after the first layout may want more room than the book has: the sheet grows to
        // it and never shrinks, so the tabs seen before keep their room.
        wxBookCtrlBase* book = GetBookCtrl();
        // Drops the cached best size, which was worked out before this page had controls.
        book->InvalidateBestSize();
        const wxSize best = book->GetBestSize();
        const wxSize have = book->GetSize();
        if (m_built && IsShown() && (best.x > have.x || best.y > have.y)) {
            const wxSize before = GetSize();
            LayoutDialog();
            wxSize grown = GetSize();
            // Takes the larger value of each dimension: 400x500 after the layout and 450x300
            // before give 450x500.
            grown.IncTo(before);
            SetSize(grown);
        }
    }
    page->m_firstActivation = first;
    page->OnSetActive();
    // Left set, the flag would make the default OnSetActive skip its transfer on later visits too.
    page->m_firstActivation = false;
}

void KelPropertySheetOnTop::OnPageChanging(wxBookCtrlEvent& event)
{
    // Events of a book inside a page travel up to the sheet as well; the source check passes them
    // on.
    if (event.GetEventObject() != GetBookCtrl() || !m_ready) {
        event.Skip();
        return;
    }
    KelPropertyPage* current = GetActivePage();
    // m_active still names the page being left, since it changes only in Activate, after the book
    // has switched.
    if (current && current->IsCreated() && !current->OnKillActive()) {
        event.Veto();
    }
}

void KelPropertySheetOnTop::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    if (event.GetEventObject() != GetBookCtrl() || !m_ready) {
        return;
    }
    const int index = event.GetSelection();
    if (index != wxNOT_FOUND && index != m_active) {
        Activate(index);
    }
}

bool KelPropertySheetOnTop::PressOK()
{
    // Only the current page is asked: the others agreed when they were left or were never shown. A
    // refusal comes before any OnOK has run.
    if (KelPropertyPage* current = GetActivePage();
        current && current->IsCreated() && !current->OnKillActive()) {
        return false;
    }
    for (KelPropertyPage* page : m_pages) {
        page->OnOK();
    }
    Finish(wxID_OK);
    return true;
}

void KelPropertySheetOnTop::PressCancel()
{
    for (KelPropertyPage* page : m_pages) {
        page->OnCancel();
    }
    Finish(wxID_CANCEL);
}

void KelPropertySheetOnTop::SetSmallIcon(int id, const wxIcon& icon)
{
    m_smallIconId = id;
    m_smallIcon = icon;
}

void KelPropertySheetOnTop::EndWithCloseCode(std::int32_t code)
{
    m_closeCode = code;
    // The result 0 is neither wxID_OK nor wxID_CANCEL, so the caller has to read GetCloseCode. No
    // page gets OnOK or OnCancel.
    Finish(0);
}

void KelPropertySheetOnTop::Finish(int code)
{
    // Stored first because Hide sets no result for a sheet shown without a modal loop.
    SetReturnCode(code);
    if (IsModal()) {
        EndModal(code);
    } else {
        Hide();
    }
}

void KelPropertySheetOnTop::OnButton(wxCommandEvent& event)
{
    // A sheet whose owner fills the book itself keeps the dialog's own OK and Cancel.
    if (m_pages.empty()) {
        event.Skip();
    } else if (event.GetId() == wxID_OK) {
        PressOK();
    } else if (event.GetId() == wxID_CANCEL) {
        PressCancel();
    } else {
        event.Skip();
    }
}

void KelPropertySheetOnTop::OnCloseWindow(wxCloseEvent& event)
{
    // Closing the window counts as Cancel while the sheet is up; otherwise the event goes on to
    // the default handling.
    if (!m_pages.empty() && (IsModal() || IsShown())) {
        PressCancel();
    } else {
        event.Skip();
    }
}

int KelPropertySheetOnTop::DoModal()
{
    BuildPages();
    return ShowModal();
}

void KelPropertySheetOnTop::OnShow(wxShowEvent& event)
{
    event.Skip();
    if (event.IsShown()) {
        Register();
    } else {
        Unregister();
    }
}

void KelPropertySheetOnTop::Register()
{
    // Repeated show events must not add a second registration, since Unregister takes back only
    // one.
    if (m_registered) {
        return;
    }
    KelPopupGuard::AddWindow(this);
    KelMessageBox::SetModelessOwner(this);
    m_registered = true;
}

void KelPropertySheetOnTop::Unregister()
{
    if (!m_registered) {
        return;
    }
    // Comes before the parent is raised: while the sheet is registered, the guard would turn the
    // parent's activation back.
    KelPopupGuard::RemoveWindow(this);
    m_registered = false;
    if (wxWindow* parent = GetParent(); parent && !parent->IsBeingDeleted()) {
        parent->Raise();
    }
    KelMessageBox::ClearModelessOwner();
}
