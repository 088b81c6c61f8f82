/*
 * Keeps the ordered list of a document's tracks and the flags that say which track numbers are
 * taken. The public insertions turn an index, a neighbouring track or a list end into a list
 * position and meet in InsertTrackAt, which records the step, tells the views and marks the
 * document modified. RemoveTrack gives the number back and records the step, then leaves the list
 * work to RemoveTrackAt. Insertion does not touch the number flags, so a number has to be claimed
 * separately.
 */
#include "core/KelDataRoot.h"

#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelDocumentHost.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"

#include <iterator>

namespace {

constexpr std::uint32_t kMsgNoMoreTracks = 25032;

// The string of each track type's name, for 25032.
std::uint32_t TrackTypeNameId(std::uint32_t type)
{
    switch (type) {
    case kKelTrackTypeMaster:
        return 2200;
    case kKelTrackTypeAudio:
        return 2201;
    case kKelTrackTypeScore:
        return 2202;
    case kKelTrackTypeGraphics:
        return 2203;
    case kKelTrackTypeAac:
        return 2204;
    // 0 stands for a type without a name; AllocateTrackNumber then answers -1 without a message.
    default:
        return 0;
    }
}

} // namespace

void KelDataRoot::UpdateAllViews(const KelViewHint& hint) const
{
    // False without a document, so m_document can be used inside without a check of its own.
    if (IsAnnouncing()) {
        m_document->UpdateAllViews(hint);
    }
}

void KelDataRoot::SetModified() const
{
    // Held hints do not matter here: a change made while they are held still marks the document.
    if (m_document) {
        m_document->SetModifiedFlag(true);
    }
}

std::uint32_t KelDataRoot::SetPlaneMask(std::uint32_t mask)
{
    std::uint32_t old = m_planeMask;
    m_planeMask = mask;
    return old;
}

// ---- tracks ----

KelTrack* KelDataRoot::GetTrack(int index) const
{
    if (index < 0 || index >= GetTrackCount()) {
        return nullptr;
    }
    // A list has no random access, so this walks from the head; loops over all tracks do better
    // with GetTracks().
    return *std::next(m_tracks.begin(), index);
}

int KelDataRoot::FindTrackIndex(const KelDataObject* track) const
{
    int index = 0;
    for (const KelTrack* candidate : m_tracks) {
        // Only addresses are compared, so a track that has left the list, or null, simply gives
        // -1.
        if (static_cast<const KelDataObject*>(candidate) == track) {
            return index;
        }
        ++index;
    }
    return -1;
}

KelDataRoot::TrackPosition KelDataRoot::FindTrack(const KelDataObject* track)
{
    for (auto it = m_tracks.begin(); it != m_tracks.end(); ++it) {
        if (static_cast<const KelDataObject*>(*it) == track) {
            return it;
        }
    }
    return m_tracks.end();
}

KelDataRoot::TrackPosition KelDataRoot::GetTrackPosition(int index)
{
    // With three tracks, 0 to 2 give a node while -1 and 3 give the end position, which the
    // insertions refuse and RemoveTrackAt takes as nothing to remove.
    if (index < 0 || index >= GetTrackCount()) {
        return m_tracks.end();
    }
    return std::next(m_tracks.begin(), index);
}

// The common step of all insertions. `before` may be the end position, which appends; `anchor` is
// the neighbour noted in the undo record, null for an insertion at either end of the list.
void KelDataRoot::InsertTrackAt(TrackPosition before, KelTrack* track, bool record, const KelTrack* anchor)
{
    KelAccessGuard guard(track, this);
    TrackPosition position = m_tracks.insert(before, track);
    try {
        if (record) {
            AddRecord(kKelChangeTrackInserted, track, const_cast<KelTrack*>(anchor), nullptr, track);
        }
    } catch (...) {
        // The caller still owns the track when this throws, so its node must go again; otherwise a
        // later clearing of the list would free a track the caller also holds.
        m_tracks.erase(position);
        throw;
    }
    // The index is counted after the insertion: a track put before the second of three is
    // announced with index 1.
    UpdateAllViews(KelTrackHint(kKelHintTrackInserted, track,
                                static_cast<int>(std::distance(m_tracks.begin(), position))));
    SetModified();
}

void KelDataRoot::AddTrackHead(KelTrack* track, bool record)
{
    if (!track) {
        throw KelUserException();
    }
    InsertTrackAt(m_tracks.begin(), track, record, nullptr);
}

void KelDataRoot::AddTrackTail(KelTrack* track, bool record)
{
    if (!track) {
        throw KelUserException();
    }
    InsertTrackAt(m_tracks.end(), track, record, nullptr);
}

void KelDataRoot::InsertTrackAfterPosition(TrackPosition position, KelTrack* track, bool record)
{
    // The lookups by track and by index answer the end position when they find nothing, so this
    // check also catches a bad anchor before *position is read.
    if (!track || position == m_tracks.end()) {
        throw KelUserException();
    }
    InsertTrackAt(std::next(position), track, record, *position);
}

void KelDataRoot::InsertTrackAfter(const KelTrack* previous, KelTrack* track, bool record)
{
    InsertTrackAfterPosition(FindTrack(previous), track, record);
}

void KelDataRoot::InsertTrackAfterIndex(int index, KelTrack* track, bool record)
{
    InsertTrackAfterPosition(GetTrackPosition(index), track, record);
}

void KelDataRoot::InsertTrackBeforePosition(TrackPosition position, KelTrack* track, bool record)
{
    if (!track || position == m_tracks.end()) {
        throw KelUserException();
    }
    InsertTrackAt(position, track, record, *position);
}

void KelDataRoot::InsertTrackBefore(const KelTrack* next, KelTrack* track, bool record)
{
    InsertTrackBeforePosition(FindTrack(next), track, record);
}

void KelDataRoot::InsertTrackBeforeIndex(int index, KelTrack* track, bool record)
{
    InsertTrackBeforePosition(GetTrackPosition(index), track, record);
}

KelTrack* KelDataRoot::RemoveTrackAt(int index)
{
    TrackPosition position = GetTrackPosition(index);
    if (position == m_tracks.end()) {
        return nullptr;
    }
    KelTrack* track = *position;
    KelAccessGuard guard(track, this);
    // Only the node goes here. The track itself stays alive, so the hint can still name it along
    // with the index it had.
    m_tracks.erase(position);
    UpdateAllViews(KelTrackHint(kKelHintTrackRemoved, track, index));
    SetModified();
    return track;
}

void KelDataRoot::RemoveTrack(KelTrack* track, bool record)
{
    const int index = FindTrackIndex(track);
    if (!track || index < 0) {
        return;
    }
    KelAccessGuard guard(track, this);
    ReleaseTrackNumber(track->GetTypeCode(), track->GetTrackNumber());
    // Noted while the track is still in the list: ReplayTrackRemoved puts it back after this one,
    // and null means that it stood first.
    KelTrack* previous = index > 0 ? GetTrack(index - 1) : nullptr;
    // False both when no record was asked for and when the history did not take it; in either case
    // nobody else owns the track and it is freed below.
    const bool kept = record && AddRecord(kKelChangeTrackRemoved, track, previous, nullptr, track);
    track->SetSelected(false);
    track->RefreshEntries();
    RemoveTrackAt(index);
    if (!kept) {
        // The guard was built on the track, so it is restored while the track still exists.
        guard.Restore();
        delete track;
    }
}

// ---- track numbers ----

bool* KelDataRoot::FindNumberFlag(std::uint32_t type, int number)
{
    return const_cast<bool*>(static_cast<const KelDataRoot*>(this)->FindNumberFlag(type, number));
}

const bool* KelDataRoot::FindNumberFlag(std::uint32_t type, int number) const
{
    const std::array<bool, 255>* table = nullptr;
    switch (type) {
    case kKelTrackTypeScore:
        table = &m_scoreNumbers;
        break;
    case kKelTrackTypeAudio:
        table = &m_audioNumbers;
        break;
    case kKelTrackTypeGraphics:
        table = &m_graphicsNumbers;
        break;
    case kKelTrackTypeMaster:
        return &m_masterNumber;
    case kKelTrackTypeAac:
        return &m_aacNumber;
    default:
        return nullptr;
    }
    // The tables have 255 flags: 254 is the last valid number, 255 and negative numbers give null.
    if (number < 0 || number >= static_cast<int>(table->size())) {
        return nullptr;
    }
    return &(*table)[static_cast<std::size_t>(number)];
}

int KelDataRoot::ClaimTrackNumber(std::uint32_t type, int number)
{
    // Master and AAC tracks have one flag each, so the number passed for them is ignored and 0 is
    // used.
    const bool single = type == kKelTrackTypeMaster || type == kKelTrackTypeAac;
    bool* flag = FindNumberFlag(type, single ? 0 : number);
    if (!flag || *flag) {
        return -1;
    }
    *flag = true;
    return single ? 0 : number;
}

bool KelDataRoot::IsTrackNumberUsed(std::uint32_t type, int number) const
{
    const bool single = type == kKelTrackTypeMaster || type == kKelTrackTypeAac;
    const bool* flag = FindNumberFlag(type, single ? 0 : number);
    // A type or number without a flag counts as used, so it is not taken for a free one.
    return !flag || *flag;
}

void KelDataRoot::ReleaseTrackNumber(std::uint32_t type, int number)
{
    const bool single = type == kKelTrackTypeMaster || type == kKelTrackTypeAac;
    if (bool* flag = FindNumberFlag(type, single ? 0 : number)) {
        *flag = false;
    }
}

int KelDataRoot::AllocateTrackNumber(std::uint32_t type)
{
    const std::uint32_t nameId = TrackTypeNameId(type);
    if (nameId == 0) {
        return -1;
    }
    // Graphics, master and AAC tracks only ever get number 0.
    const int last = (type == kKelTrackTypeScore || type == kKelTrackTypeAudio) ? 254 : 0;
    // Claiming is also the test: with 0 and 1 taken, the first two calls give -1 and the third
    // marks and returns 2.
    for (int number = 0; number <= last; ++number) {
        if (ClaimTrackNumber(type, number) >= 0) {
            return number;
        }
    }
    KelMessageBoxText(KelFormatString(kMsgNoMoreTracks, KelLoadString(nameId)), KelMsgIcon::Error,
                      KelMsgButtons::Ok, kMsgNoMoreTracks);
    return -1;
}
