#pragma once
// The document's contents: the track list, the track numbers, the undo and redo stacks with their
// replay, the lock that the undo replay and the load monitor's worker take, the plain settings and time
// marks, and the document-wide records as parts (display configuration, document font, contents
// information, tempo map, the registered XV scripts, audio and AAC data). Its archive form is the native
// *.kel file. The document that owns the root is told of every change through KelDocumentHost.
//
// The records are classes of the folders above core: each registers a part factory, the root builds the
// parts when it is built and the folder offers the typed accessor. The native file, which names them
// all, is written and read by the registered KelNativeFileFormat.

#include "core/KelEditHistory.h"
#include "core/KelRootPart.h"

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class KelArchive;
class KelDataAccessorHooks;
class KelDocumentEnvironment;
class KelDocumentHost;
class KelNativeFileFormat;
class KelTrack;
class KelTrackEntry;
class KelTrackItem;
class KelViewHint;

class KelDataRoot : public KelEditHistory {
public:
    using TrackList = std::list<KelTrack*>;
    using TrackPosition = TrackList::iterator;

    // Without an environment every setting has its default and there are no temporary files.
    explicit KelDataRoot(KelDocumentEnvironment* environment = nullptr);
    ~KelDataRoot() override;
    KelDataRoot(const KelDataRoot&) = delete;
    KelDataRoot& operator=(const KelDataRoot&) = delete;

    KelDocumentEnvironment& GetEnvironment() const { return *m_environment; }
    // The data accessor of the root's registry, for the targets below it; null without one.
    KelDataAccessorHooks* GetAccessorHooks() const;

    // The part of a slot, null when none was registered when the root was built.
    KelRootPart* FindPart(KelRootPartId id) const;
    // The part of a slot as its folder's class; KelMissingRootPart when there is none.
    template <class Part> Part& GetPart(KelRootPartId id) const
    {
        if (auto* part = dynamic_cast<Part*>(FindPart(id))) {
            return *part;
        }
        throw KelMissingRootPart(id);
    }

    void SetDocument(KelDocumentHost* document) { m_document = document; }
    KelDocumentHost* GetDocument() const { return m_document; }
    // Both do nothing while the root has no document; UpdateAllViews also nothing while hints are held.
    void UpdateAllViews(const KelViewHint& hint) const;
    void SetModified() const;
    // Whether a hint would reach a view now; callers skip working out a hint's index when not.
    bool IsAnnouncing() const { return m_document && m_hintHolds == 0; }
    // While a record reads itself its objects announce nothing (KelViewHintHold): the load ends with one
    // refresh of every view instead of a hint per event.
    void HoldHints() { ++m_hintHolds; }
    void ReleaseHints() { --m_hintHolds; }
    void OnStepRecorded() override { SetModified(); }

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

    // True while Write produces the "Ver.2" variant; the native file sets it around a write.
    bool IsWritingVer2() const { return m_writingVer2; }
    void SetWritingVer2(bool ver2) const { m_writingVer2 = ver2; }

    std::uint8_t GetFirstTimingFlag() const { return m_firstTimingFlag; }
    void SetFirstTimingFlag(std::uint8_t flag) { m_firstTimingFlag = flag; }
    std::uint8_t GetSecondTimingFlag() const { return m_secondTimingFlag; }
    void SetSecondTimingFlag(std::uint8_t flag) { m_secondTimingFlag = flag; }
    // 1 when the last audio rebuild shortened an overlapping wave note.
    std::uint8_t GetWaveOverlapFlag() const { return m_waveOverlapFlag; }
    void SetWaveOverlapFlag(std::uint8_t flag) { m_waveOverlapFlag = flag; }
    std::uint8_t GetTq7Flag() const { return m_tq7Flag; }
    void SetTq7Flag(std::uint8_t flag) { m_tq7Flag = flag; }
    std::uint8_t GetLimitFlag() const { return m_limitFlag; }
    void SetLimitFlag(std::uint8_t flag) { m_limitFlag = flag; }
    std::uint32_t GetBlockCounter() const { return m_blockCounter; }
    void SetBlockCounter(std::uint32_t counter) { m_blockCounter = counter; }
    // The number the next new block puts into its name "Block%d"; counts up.
    std::uint32_t NextBlockNumber() { return m_blockCounter++; }

    std::int32_t GetQuantizeMeter() const { return m_quantizeMeter; }
    std::int32_t GetQuantizeTime() const { return m_quantizeTime; }
    // Both send hint 0x60000 when the value changes; neither marks the document modified.
    void SetQuantizeMeter(std::int32_t meter);
    void SetQuantizeTime(std::int32_t time);

    // Time marks: play positions in ms, ascending, no duplicates.
    const std::vector<std::uint32_t>& GetTimeMarks() const { return m_timeMarks; }
    // False for a mark before the graphics track's start delay or one that exists.
    bool InsertUIntValue(std::uint32_t position);
    bool RemoveUIntValue(std::uint32_t position);
    // A mark as a file holds it: kept in order without duplicates, whatever the start delay.
    void StoreTimeMark(std::uint32_t position);

    // A track of the class the type code's high 16 bits choose, not yet in the list; with `claim` a
    // number is allocated. Unknown codes and no free number throw KelUserException. Memory running out
    // shows 25028 with `claim` (an edit) and is left to the caller without (a file being read).
    virtual KelTrack* CreateTrack(std::uint32_t type, bool claim);
    // The first track of the type, or null.
    KelTrack* FindTrackOfType(std::uint32_t type) const;
    // Gives every track the document font anew.
    void RebindTrackFonts();

    // The contents of a new document, the parts' included.
    void ResetContents();
    // The contents, terminal and fonts of a new document; the views refresh everything.
    bool Reinitialise();
    // Clears the history and the tracks, has the parts store their settings (unless a document is
    // being opened) and resets the contents.
    void ClearContents();

    // The native file (both variants), through the registered format; without one they throw
    // std::logic_error.
    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    // Exactly the bytes Write writes in the current variant.
    std::uint32_t GetArchiveSize() const override;
    void WriteFile(KelArchive& archive, bool ver2) const;
    std::uint32_t GetFileSize(bool ver2) const;

    // Tracks the last Read dropped because their number was taken or out of range.
    const std::vector<std::uint32_t>& GetDroppedTrackTypes() const { return m_droppedTracks; }
    void ClearDroppedTracks() { m_droppedTracks.clear(); }
    void AddDroppedTrack(std::uint32_t type) { m_droppedTracks.push_back(type); }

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

    const KelNativeFileFormat& GetNativeFileFormat() const;
    template <class Hook> void ForEachPart(Hook hook) const;

    TrackList m_tracks;
    KelDocumentHost* m_document = nullptr;
    int m_hintHolds = 0;
    std::unique_ptr<KelDocumentEnvironment> m_ownEnvironment;
    KelDocumentEnvironment* m_environment = nullptr;
    // Declared after the environment: a part may still reach it while it goes.
    std::array<std::unique_ptr<KelRootPart>, static_cast<std::size_t>(KelRootPartId::Count)> m_parts;
    std::vector<std::uint32_t> m_timeMarks;
    std::uint8_t m_firstTimingFlag = 1;
    std::uint8_t m_secondTimingFlag = 1;
    std::uint8_t m_tq7Flag = 0;
    std::uint8_t m_waveOverlapFlag = 0;
    std::uint8_t m_limitFlag = 0;
    std::uint32_t m_blockCounter = 0;
    std::int32_t m_quantizeMeter = 0;
    std::int32_t m_quantizeTime = 1;
    mutable bool m_writingVer2 = false;
    std::vector<std::uint32_t> m_droppedTracks;
    std::uint32_t m_fileVersion = 9;
    std::uint32_t m_planeMask = 0xFFFFFFFFu;
    std::array<bool, 255> m_scoreNumbers{};
    std::array<bool, 255> m_audioNumbers{};
    std::array<bool, 255> m_graphicsNumbers{};
    bool m_masterNumber = false;
    bool m_aacNumber = false;
    std::recursive_mutex m_lock;
};

// Holds the root's hints for its life; nothing with a null root.
class KelViewHintHold {
public:
    explicit KelViewHintHold(KelDataRoot* root) : m_root(root)
    {
        if (m_root) {
            m_root->HoldHints();
        }
    }
    ~KelViewHintHold()
    {
        if (m_root) {
            m_root->ReleaseHints();
        }
    }
    KelViewHintHold(const KelViewHintHold&) = delete;
    KelViewHintHold& operator=(const KelViewHintHold&) = delete;

private:
    KelDataRoot* m_root;
};
