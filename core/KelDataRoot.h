#pragma once
// The document's contents: the track list, the track numbers, the undo and redo stacks with their
// replay, and the lock that the undo replay and the load monitor's worker take. The document that owns
// the root is told of every change through KelDocumentHost.
//
// The archive form (the native file) is not part of this class yet: Write, Read and GetArchiveSize stay
// abstract until it is.

#include "core/KelEditHistory.h"

#include <array>
#include <cstdint>
#include <list>
#include <mutex>

class KelDocumentHost;
class KelTrack;
class KelTrackEntry;
class KelTrackItem;
class KelViewHint;

class KelDataRoot : public KelEditHistory {
public:
    using TrackList = std::list<KelTrack*>;
    using TrackPosition = TrackList::iterator;

    KelDataRoot() = default;
    ~KelDataRoot() override;
    KelDataRoot(const KelDataRoot&) = delete;

    void SetDocument(KelDocumentHost* document) { m_document = document; }
    KelDocumentHost* GetDocument() const { return m_document; }
    // Both do nothing while the root has no document.
    void UpdateAllViews(const KelViewHint& hint) const;
    void SetModified() const;

    // The version of the native file the contents came from.
    std::uint32_t GetFileVersion() const { return m_fileVersion; }
    void SetFileVersion(std::uint32_t version) { m_fileVersion = version; }
    // Bit 0 plane 0, bit 1 plane 16, bit 2 plane 32; answers the old mask.
    std::uint32_t GetPlaneMask() const { return m_planeMask; }
    std::uint32_t SetPlaneMask(std::uint32_t mask);

    // Tracks. The root owns the tracks in its list.
    int GetTrackCount() const { return static_cast<int>(m_tracks.size()); }
    const TrackList& GetTracks() const { return m_tracks; }
    KelTrack* GetTrack(int index) const;
    int FindTrackIndex(const KelDataObject* track) const;
    TrackPosition FindTrack(const KelDataObject* track);
    TrackPosition GetTrackPosition(int index);
    TrackPosition GetTrackEndPosition() { return m_tracks.end(); }

    // Insertions take ownership when they return normally; a null track or anchor throws
    // KelUserException. With `record` the insertion is recorded for undo.
    virtual void AddTrackHead(KelTrack* track, bool record);
    virtual void AddTrackTail(KelTrack* track, bool record);
    virtual void InsertTrackAfterPosition(TrackPosition position, KelTrack* track, bool record);
    virtual void InsertTrackAfter(const KelTrack* previous, KelTrack* track, bool record);
    virtual void InsertTrackAfterIndex(int index, KelTrack* track, bool record);
    virtual void InsertTrackBeforePosition(TrackPosition position, KelTrack* track, bool record);
    virtual void InsertTrackBefore(const KelTrack* next, KelTrack* track, bool record);
    virtual void InsertTrackBeforeIndex(int index, KelTrack* track, bool record);
    // Takes the track out and hands it to the caller; null past the end.
    KelTrack* RemoveTrackAt(int index);
    // Releases the number, deselects the track and closes its entries' editors; with the record taken
    // the history keeps the track, otherwise it is freed.
    void RemoveTrack(KelTrack* track, bool record);

    // Track numbers by type code: 0 to 254 for score, audio and graphics tracks (graphics only ever
    // allocates 0), a single flag for master and AAC.
    int ClaimTrackNumber(std::uint32_t type, int number);
    bool IsTrackNumberUsed(std::uint32_t type, int number) const;
    void ReleaseTrackNumber(std::uint32_t type, int number);
    // The first free number, marked as used; 25032 with the type's name and -1 when none is free.
    int AllocateTrackNumber(std::uint32_t type);

    // Undo and Redo replay the newest group of their stack; std::bad_alloc when the inverse group
    // cannot be opened.
    virtual void Undo();
    virtual void Redo();
    // Replays the newest group of a stack under the lock, recording the inverse into the open group of
    // the other stack. False when a record failed: 25028 is shown, the records not replayed stay in the
    // group and the views are told to refresh everything.
    bool ReplayGroup(int stack);

    std::recursive_mutex& GetLock() { return m_lock; }

private:
    struct NumberTable;
    bool* FindNumberFlag(std::uint32_t type, int number);
    const bool* FindNumberFlag(std::uint32_t type, int number) const;
    void InsertTrackAt(TrackPosition before, KelTrack* track, bool record, const KelTrack* anchor);

    void ReplayRecord(KelChangeRecord& record);
    void ReplayEntryRestore(KelChangeRecord& record);
    void ReplayTrackRemoved(KelChangeRecord& record);
    void ReplayEntryRemoved(KelChangeRecord& record);
    void ReplayItemRemoved(KelChangeRecord& record);
    void ReplayEntryPlace(KelChangeRecord& record);
    void ReplayItemPlace(KelChangeRecord& record);
    static void RemoveOrphans(KelTrackEntry& entry);

    TrackList m_tracks;
    KelDocumentHost* m_document = nullptr;
    std::uint32_t m_fileVersion = 9;
    std::uint32_t m_planeMask = 0xFFFFFFFFu;
    std::array<bool, 255> m_scoreNumbers{};
    std::array<bool, 255> m_audioNumbers{};
    std::array<bool, 255> m_graphicsNumbers{};
    bool m_masterNumber = false;
    bool m_aacNumber = false;
    std::recursive_mutex m_lock;
};
