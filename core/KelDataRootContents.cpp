// The data root's own contents beside the track list: construction and destruction with the parts, the
// contents of a new document, track creation through the registered makers, the quantize settings, the
// time marks and the forwarding of the native file to its registered format.

#include "core/KelAccessGuard.h"
#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelModelRegistry.h"
#include "core/KelNativeFileFormat.h"
#include "core/KelUnknownTrack.h"
#include "core/KelViewHint.h"
#include "resources/strings/KelMessages.h"

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

constexpr std::uint32_t kMsgMemoryInsufficient = 25028;

// kKelTrackTypeUnknown serves as the mask here and is also a class of its own: a code with all of
// its bits set belongs to an unknown track.
std::uint32_t TrackClass(std::uint32_t type)
{
    return type & kKelTrackTypeUnknown;
}

} // namespace

// Visits the parts in slot order and skips slots for which no factory was registered. A const root
// still hands out changeable parts, because constness does not pass through the unique_ptr.
template <class Hook> void KelDataRoot::ForEachPart(Hook hook) const
{
    for (const std::unique_ptr<KelRootPart>& part : m_parts) {
        if (part) {
            hook(*part);
        }
    }
}

KelDataRoot::KelDataRoot(KelDocumentEnvironment* environment)
{
    // The root owns only an environment it made itself; one passed in has to outlive the root,
    // whose destructor still uses it.
    if (!environment) {
        m_ownEnvironment = std::make_unique<KelDocumentEnvironment>();
        environment = m_ownEnvironment.get();
    }
    m_environment = environment;
    const KelModelRegistry& registry = m_environment->GetModelRegistry();
    for (std::size_t slot = 0; slot < m_parts.size(); ++slot) {
        if (KelRootPartFactory factory = registry.GetRootPartFactory(static_cast<KelRootPartId>(slot))) {
            // The factory gets a root that is still being built: later slots are empty and the
            // contents are not yet reset.
            m_parts[slot] = factory(*this);
        }
    }
    // Runs once all slots are filled, so that a part's reset can find the other parts through the
    // root.
    ResetContents();
    ForEachPart([this](KelRootPart& part) { part.ResetTerminal(*this); });
    ForEachPart([this](KelRootPart& part) { part.LoadTempFiles(*this); });
}

KelDataRoot::~KelDataRoot()
{
    // The document is going: no view may hear of the tracks being freed.
    m_document = nullptr;
    try {
        ClearContents();
        if (GetCurrentContext() != kKelContextOpening) {
            ForEachPart([this](const KelRootPart& part) { part.SaveTempFiles(*this); });
        }
    } catch (...) {
        // Nothing of the document may escape a destructor; the temporary files are optional.
    }
    // Records may keep removed tracks and entries that name live ones: free them first.
    Clear(0);
    // Usually empty by now; it frees the tracks that are left when ClearContents threw. Each
    // leaves the list before it is deleted, so the list holds no freed pointer.
    while (!m_tracks.empty()) {
        KelTrack* track = m_tracks.front();
        m_tracks.pop_front();
        delete track;
    }
}

KelDataAccessorHooks* KelDataRoot::GetAccessorHooks() const
{
    return m_environment->GetModelRegistry().GetAccessorHooks();
}

KelRootPart* KelDataRoot::FindPart(KelRootPartId id) const
{
    const auto slot = static_cast<std::size_t>(id);
    // An id past the last slot gives null, just like an empty slot.
    return slot < m_parts.size() ? m_parts[slot].get() : nullptr;
}

// ---- new-document contents ----

void KelDataRoot::ResetContents()
{
    m_fileVersion = 9;
    m_firstTimingFlag = 1;
    m_secondTimingFlag = 1;
    // All numbers become free although the track list is left alone; ClearContents therefore
    // removes the tracks before it comes here.
    m_scoreNumbers.fill(false);
    m_audioNumbers.fill(false);
    m_graphicsNumbers.fill(false);
    m_masterNumber = false;
    m_blockCounter = 0;
    const KelDocumentSettings settings = KelReadDocumentSettings(*m_environment);
    ForEachPart([this, &settings](KelRootPart& part) { part.ResetContents(*this, settings); });
    // Set directly and not through the setters, so no quantize hint goes out for a reset.
    m_quantizeTime = settings.quantize.time;
    m_quantizeMeter = settings.quantize.meter;

    m_planeMask = 0xFFFFFFFFu;
    Clear(0);
    m_timeMarks.clear();
    m_aacNumber = false;
    m_tq7Flag = 0;
    m_limitFlag = 0;
}

bool KelDataRoot::Reinitialise()
{
    ResetContents();
    ForEachPart([this](KelRootPart& part) { part.ResetTerminal(*this); });
    UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, this));
    return true;
}

void KelDataRoot::ClearContents()
{
    // The history goes first, since its records can refer to tracks that the loop below frees.
    Clear(0);
    while (!m_tracks.empty()) {
        // Without a record the track is freed at once. The list holds no null tracks, because the
        // insertions refuse them, so each pass shortens it and the loop ends.
        RemoveTrack(m_tracks.back(), false);
    }
    if (GetCurrentContext() != kKelContextOpening) {
        KelStoredSettings stored;
        // All parts fill the same object, which is then written once. This has to come before
        // ResetContents, which puts the new-document values into the parts.
        ForEachPart([this, &stored](const KelRootPart& part) { part.StoreSettings(*this, stored); });
        KelWriteStoredSettings(*m_environment, stored);
    }
    ResetContents();
}

// ---- quantize settings and time marks ----

void KelDataRoot::SetQuantizeMeter(std::int32_t meter)
{
    if (meter != m_quantizeMeter) {
        m_quantizeMeter = meter;
        UpdateAllViews(KelDataRootHint(kKelHintQuantizeChanged, this));
    }
}

void KelDataRoot::SetQuantizeTime(std::int32_t time)
{
    if (time != m_quantizeTime) {
        m_quantizeTime = time;
        UpdateAllViews(KelDataRootHint(kKelHintQuantizeChanged, this));
    }
}

bool KelDataRoot::InsertUIntValue(std::uint32_t position)
{
    if (const KelTrack* graphics = FindTrackOfType(kKelTrackTypeGraphics)) {
        // Without a graphics track there is no start delay to respect and every position passes.
        if (!graphics->AcceptsTimeMark(position)) {
            return false;
        }
    }
    // lower_bound gives the first mark not below the position, which is both the place to insert
    // and the only place a duplicate can be. With marks 100 and 300, 200 goes in before 300, while
    // a second 300 is refused.
    auto it = std::lower_bound(m_timeMarks.begin(), m_timeMarks.end(), position);
    if (it != m_timeMarks.end() && *it == position) {
        return false;
    }
    m_timeMarks.insert(it, position);
    return true;
}

bool KelDataRoot::RemoveUIntValue(std::uint32_t position)
{
    auto it = std::find(m_timeMarks.begin(), m_timeMarks.end(), position);
    if (it == m_timeMarks.end()) {
        return false;
    }
    m_timeMarks.erase(it);
    return true;
}

void KelDataRoot::StoreTimeMark(std::uint32_t position)
{
    auto it = std::lower_bound(m_timeMarks.begin(), m_timeMarks.end(), position);
    if (it == m_timeMarks.end() || *it != position) {
        m_timeMarks.insert(it, position);
    }
}

// ---- tracks ----

KelTrack* KelDataRoot::FindTrackOfType(std::uint32_t type) const
{
    for (KelTrack* track : m_tracks) {
        // Only the class bits of the track's code are compared, so `type` must be a plain class
        // code; one with other bits set matches nothing.
        if (TrackClass(track->GetTypeCode()) == type) {
            return track;
        }
    }
    return nullptr;
}

void KelDataRoot::RebindTrackFonts()
{
    for (KelTrack* track : m_tracks) {
        track->RebindFonts();
    }
}

// The caller owns the returned track until an insertion takes it. Until the release at the end the
// unique_ptr frees it on every exception.
KelTrack* KelDataRoot::CreateTrack(std::uint32_t type, bool claim)
{
    const std::uint32_t trackClass = TrackClass(type);
    std::unique_ptr<KelTrack> track;
    int number = -1;
    try {
        if (trackClass == kKelTrackTypeUnknown) {
            auto unknown = std::make_unique<KelUnknownTrack>(this);
            // Keeps the full code, not just the class bits. Unknown tracks get no number, even
            // with `claim`.
            unknown->SetTypeCode(type);
            track = std::move(unknown);
        } else if (KelTrackMaker maker = m_environment->GetModelRegistry().GetTrackMaker(trackClass)) {
            track = maker(this);
        }
        // Reached with null when no maker is registered for the class or when the maker gave no
        // track.
        if (!track) {
            throw KelUserException();
        }
        if (claim && trackClass != kKelTrackTypeUnknown) {
            number = AllocateTrackNumber(trackClass);
            if (number < 0) {
                throw KelUserException();
            }
            track->SetTrackNumber(number);
        }
    } catch (const std::bad_alloc&) {
        // A number may be marked although the track is now lost; giving it back keeps it
        // available. The KelUserException paths above leave with no number claimed.
        if (number >= 0) {
            ReleaseTrackNumber(trackClass, number);
        }
        // Without a claim the caller is reading a file, and the one who started that load reports it.
        if (claim) {
            KelMessageBoxId(kMsgMemoryInsufficient, KelMsgIcon::Error);
        }
        throw;
    }
    return track.release();
}

// ---- the native file ----

const KelNativeFileFormat& KelDataRoot::GetNativeFileFormat() const
{
    if (const KelNativeFileFormat* format = m_environment->GetModelRegistry().GetNativeFileFormat()) {
        return *format;
    }
    throw std::logic_error("no native file format is registered: the start registers the document content");
}

bool KelDataRoot::Write(KelArchive& archive) const
{
    // The format reports trouble by throwing, if at all; the result is true whenever the call
    // returns.
    GetNativeFileFormat().Write(*this, archive, m_writingVer2);
    return true;
}

bool KelDataRoot::Read(KelArchive& archive)
{
    GetNativeFileFormat().Read(*this, archive);
    return true;
}

std::uint32_t KelDataRoot::GetArchiveSize() const
{
    return GetNativeFileFormat().GetSize(*this, m_writingVer2);
}

void KelDataRoot::WriteFile(KelArchive& archive, bool ver2) const
{
    // The variant comes from the argument, so m_writingVer2 is neither read nor changed here.
    GetNativeFileFormat().Write(*this, archive, ver2);
}

std::uint32_t KelDataRoot::GetFileSize(bool ver2) const
{
    return GetNativeFileFormat().GetSize(*this, ver2);
}
