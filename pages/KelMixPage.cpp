/*
 * Holds the selection that a sheet page works on and answers questions about it by kind mask. A
 * bind or load stores the pointers first; the finders and the display object filter then walk
 * those lists in selection order. The display geometry is refreshed only when a track or a partner
 * is given, and otherwise keeps its former value.
 */
#include "pages/KelMixPage.h"

#include "graphics/KelAttributeSheet.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelDocumentGeometry.h"
#include "graphics/KelEvent.h"
#include "pages/KelLifetimeLimit.h"

void KelMixPage::ReadGeometry()
{
    // A null root leaves the geometry as it was.
    if (m_root) {
        KelGetDisplayGeometry(*m_root, m_geometry);
    }
}

void KelMixPage::BindSelection(const std::vector<KelTrackItem*>& items, KelDataRoot* root, KelTrack* track)
{
    m_items = items;
    m_root = root;
    m_track = track;
    if (track) {
        ReadGeometry();
    }
    m_timeBase = KelTimeBaseOf(track);
}

void KelMixPage::BindPage(const std::vector<KelEvent*>& events, KelDataRoot* root, KelMixPage* partner)
{
    m_events = events;
    m_root = root;
    m_partner = partner;
    if (partner) {
        ReadGeometry();
        // The time base is copied here, so the partner must already be bound.
        m_timeBase = partner->GetTimeBase();
    } else {
        m_timeBase = KelTimeBaseOf(nullptr);
    }
}

void KelMixPage::LoadFromEvents(const std::vector<KelEvent*>& events, KelDataRoot* root, KelTrack* track)
{
    m_events = events;
    m_root = root;
    m_track = track;
    if (track) {
        ReadGeometry();
    }
    m_timeBase = KelTimeBaseOf(track);
}

KelEvent* KelMixPage::FindEventOfKind(std::uint32_t mask) const
{
    for (KelEvent* event : m_events) {
        if ((event->GetKind() & mask) != 0) {
            return event;
        }
    }
    return nullptr;
}

KelTrackItem* KelMixPage::FindItemOfKind(std::uint32_t mask) const
{
    for (KelTrackItem* item : m_items) {
        if ((KelItemKindOf(item) & mask) != 0) {
            return item;
        }
    }
    return nullptr;
}

std::vector<KelDisplayObject*> KelMixPage::DisplayObjectsOfKind(std::uint32_t mask) const
{
    std::vector<KelDisplayObject*> objects;
    for (KelEvent* event : m_events) {
        if ((event->GetKind() & mask) != 0) {
            // Drops an event that meets the mask but is no display object, so callers get no null
            // pointers.
            if (auto* object = dynamic_cast<KelDisplayObject*>(event)) {
                objects.push_back(object);
            }
        }
    }
    return objects;
}
