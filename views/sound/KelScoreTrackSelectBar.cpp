/*
 * Keeps a list of entries parallel to the tabs of a strip and turns the chosen tab into a filter.
 * FillEntries rebuilds both, and each tab carries the address of its entry as its data. A click or
 * SelectEntry finds the entry and hands it to ApplyFilter, which has Checked compare it with the
 * document's present tracks and rows before the target sees it. Filling alone neither selects a
 * tab nor sets the filter.
 */
#include "views/sound/KelScoreTrackSelectBar.h"

#include "app/controls/KelControlEvents.h"
#include "app/controls/KelTabStrip.h"
#include "app/document/KelDocument.h"
#include "core/KelDataRoot.h"
#include "core/KelTrack.h"
#include "sound/KelScoreChartRows.h"
#include "sound/score/KelScoreTrack.h"

#include <wx/dcclient.h>
#include <wx/docview.h>
#include <wx/settings.h>

#include <algorithm>

namespace {

// One target serves all bars and is not owned, so it has to be reset to null before the target is
// destroyed.
KelPianoRollFilterTarget* g_filterTarget = nullptr;

} // namespace

KelScoreTrackSelectBar::KelScoreTrackSelectBar(wxWindow* parent, wxWindowID barId) : KelDialogBar(parent, barId)
{
    m_strip = new KelTabStrip(this, kStripId, wxPoint(0, 0), wxSize(236, 20));
    FillEntries(nullptr);
    // The extra pixel leaves the bottom line of OnPaint visible, since the size handler gives the
    // strip the tab height alone.
    const int height = m_strip->GetTabExtent().height + 1;
    SetMinSize(wxSize(236, height));
    SetSize(GetMinSize());
    Bind(wxEVT_KEL_TAB_CHANGED, &KelScoreTrackSelectBar::OnTabChanged, this);
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        event.Skip();
        m_strip->SetSize(0, 0, GetClientSize().x, m_strip->GetTabExtent().height);
    });
    Bind(wxEVT_PAINT, &KelScoreTrackSelectBar::OnPaint, this);
}

KelScoreTrackSelectBar::~KelScoreTrackSelectBar() = default;

void KelScoreTrackSelectBar::SetFilterTarget(KelPianoRollFilterTarget* target)
{
    g_filterTarget = target;
}

void KelScoreTrackSelectBar::FillEntries(KelDataRoot* root)
{
    m_root = root;
    // The tabs go before the entries because they hold raw pointers to them. Entries are allocated
    // one by one so that those addresses survive the growth of the vector.
    m_strip->RemoveAllTabs();
    m_entries.clear();
    m_entries.push_back(std::make_unique<Entry>());
    auto all = std::make_unique<KelTabItem>();
    all->Set("ALL Score Tracks", m_entries.back().get());
    m_strip->AddTab(std::move(all));
    if (root == nullptr) {
        return;
    }
    for (KelTrack* track : root->GetTracks()) {
        auto* score = track->GetTypeCode() == kKelTrackTypeScore ? dynamic_cast<KelScoreTrack*>(track) : nullptr;
        if (score == nullptr) {
            continue;
        }
        // The rows have no count here: the walk ends at the first null row.
        for (int i = 0; KelTrackChartLane* lane = score->GetRowByIndex(i); ++i) {
            auto* row = dynamic_cast<KelScoreChartRow*>(lane);
            if (row == nullptr || !row->HasItems()) {
                continue;
            }
            m_entries.push_back(std::make_unique<Entry>(Entry{track, row}));
            auto tab = std::make_unique<KelTabItem>();
            tab->Set(score->GetChannelName(*row), m_entries.back().get());
            m_strip->AddTab(std::move(tab));
        }
    }
}

void KelScoreTrackSelectBar::Refresh()
{
    wxDocManager* manager = wxDocManager::GetDocumentManager();
    auto* document = manager != nullptr ? dynamic_cast<KelDocument*>(manager->GetCurrentDocument()) : nullptr;
    FillEntries(document != nullptr ? &document->GetDataRoot() : nullptr);
    KelDialogBar::Refresh();
}

int KelScoreTrackSelectBar::GetSelectedIndex() const
{
    const void* selected = m_strip->GetSelectedItem();
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].get() == selected) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

KelScoreTrackSelectBar::Entry KelScoreTrackSelectBar::Checked(const Entry* entry) const
{
    if (entry == nullptr || entry->track == nullptr || m_root == nullptr) {
        return {};
    }
    // The stored pointers may be stale, so the track is compared by address and not dereferenced
    // until the document's list is found to hold it. The row is compared as well and not read at
    // all. An empty entry, the answer for each miss, filters nothing out.
    const auto& tracks = m_root->GetTracks();
    if (std::find(tracks.begin(), tracks.end(), entry->track) == tracks.end()) {
        return {};
    }
    auto* score = dynamic_cast<KelScoreTrack*>(entry->track);
    for (int i = 0; score != nullptr; ++i) {
        KelTrackChartLane* row = score->GetRowByIndex(i);
        if (row == nullptr) {
            break;
        }
        if (row == entry->row) {
            return *entry;
        }
    }
    return {};
}

void KelScoreTrackSelectBar::ApplyFilter(const Entry* entry)
{
    // Outside display kind 2 the tab still changes, but no filter is set.
    if (g_filterTarget == nullptr || g_filterTarget->GetDisplayKind() != 2) {
        return;
    }
    const Entry checked = Checked(entry);
    g_filterTarget->SetFilter(checked.track, checked.row);
}

void KelScoreTrackSelectBar::SelectEntry(int index)
{
    // Entry 0 exists from the constructor on, since FillEntries adds it even without a document.
    if (index < 0 || index >= static_cast<int>(m_entries.size())) {
        index = 0;
    }
    Entry* entry = m_entries[static_cast<std::size_t>(index)].get();
    m_strip->SelectTabByData(entry);
    ApplyFilter(entry);
}

void KelScoreTrackSelectBar::OnTabChanged(wxCommandEvent& event)
{
    const void* item = event.GetClientData();
    const Entry* found = nullptr;
    for (const auto& entry : m_entries) {
        // The event's pointer is matched by address, so data that belongs to no present entry
        // leaves null and shows everything.
        if (entry.get() == item) {
            found = entry.get();
        }
    }
    ApplyFilter(found);
}

void KelScoreTrackSelectBar::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    const wxSize size = GetClientSize();
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    // A wx line leaves out its end point, so the shadow stops short of the corner and the
    // highlight takes that pixel.
    dc.DrawLine(0, 0, 0, size.y - 1);
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNHIGHLIGHT)));
    dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
    dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);
}
