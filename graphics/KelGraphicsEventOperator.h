#pragma once
// The operations on graphics events and blocks that every graphics view shares: the backdrop colour
// entries of the track (colour at a time, find, insert, modify, move, delete), the plane switches over
// the whole track, deselecting the other blocks, creating a block at a time, and dropping events held in
// event clipboard data into blocks. Built on the stack over the graphics track; for its life the track
// carries the owner link of the object it was built for.

#include "core/KelAccessGuard.h"
#include "core/KelColor.h"
#include "graphics/KelEventCsvFile.h"
#include "graphics/KelGraphicsEditSink.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class KelArchive;
class KelBackdropColorEvent;
class KelBlock;
class KelEvent;
class KelGraphicsBlock;
class KelGraphicsTrackParams;
class KelOwnerLink;
class KelTrack;
class KelTrackItem;

// Names the block each dropped event goes into, by its number from 1.
class KelBlockChooser {
public:
    virtual ~KelBlockChooser() = default;
    virtual KelBlock* GetBlockFor(int eventNumber) = 0;
};

// A pasted block as the graphics track view lays out its row: new start and length (ms) and its
// largest event row.
struct KelPastedBlockRow {
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    std::int32_t maxRow = 0;
};

// What a drop asks of the graphics track view in the main window; the GUI puts it into the model
// registry. Without one every event is taken in at row 0.
class KelDropRowSink {
public:
    virtual ~KelDropRowSink() = default;
    // The row of the graphics track view the event goes to.
    virtual std::int32_t GetNextTrackViewRow(KelBlock& block) = 0;
    // Makes the block's row hold the event; false when the view has no row for the block or refuses.
    virtual bool GrowBlockRowFor(KelBlock& block, KelEvent& event) = 0;
    // Whether the rows of pasted blocks (after the view's last row) can be laid out; true when the view
    // has no block row.
    virtual bool CanPlacePastedBlocks(const std::vector<KelPastedBlockRow>& /*rows*/) { return true; }
};

constexpr std::uint32_t kKelBlockDefaultLength = 3000;
// The 12-byte header of event clipboard data; its third word is the number of events.
constexpr std::size_t kKelEventDataHeaderSize = 12;

class KelGraphicsEventOperator {
public:
    KelGraphicsEventOperator(KelTrack& track, const KelOwnerLink* source);
    virtual ~KelGraphicsEventOperator() = default;

    // The colour from the last entry at or before the time on; the default before the first entry.
    KelColor GetBackdropColorAt(std::uint32_t time) const;
    // The last entry at or before the time, or null.
    KelBackdropColorEvent* FindBackdropColorAt(std::uint32_t time) const;
    // The first entry at exactly the time, else the last one before it, else null.
    KelBackdropColorEvent* FindBackdropColor(std::uint32_t time) const;
    // In time order, after entries of the same time; false for null or when the insert failed.
    bool InsertTrackItem(KelTrackItem* entry, bool record);
    void DeleteBackdropColor(KelBackdropColorEvent* entry);
    // Inside the caller's undo step the removals are recorded there; the repair of a loaded document
    // (the only caller without one) deletes them unrecorded. Never a step of its own: a load has none.
    void RemoveAllBackdropColors();
    // The colour sheet on the entry at the time (or on the default colour); true on OK.
    bool ModifyBackdropColor(KelWindowRef parent, std::uint32_t time);
    // Moves the entry to the time in one undo step; entries it passes over are deleted.
    void MoveBackdropColor(KelBackdropColorEvent& entry, std::uint32_t time);

    void ApplyEditablePlanes(std::uint32_t planeMask);
    bool DeselectOtherBlocks(const KelBlock* keep);
    // A block of 3000 ms at the time rounded down to the time base, ending by 0x1FFFFF, in one undo
    // step; null (after 25028) when it cannot be made.
    KelGraphicsBlock* CreateBlockAt(std::uint32_t time);
    // Inserts the events of event clipboard data into blocks of the track at the times of the list, in
    // one undo step; `target` or else the chooser names each block. 0, or 1 when a score track was
    // needed and could not be added.
    int DropEvents(const std::vector<std::uint32_t>& times, KelBlock* target, KelBlockChooser* chooser,
                   std::span<const std::uint8_t> data, std::vector<KelEvent*>* inserted);

    // ---- clipboard blobs ----
    // Event data: kinds mask, object flags (1 images, 2 bitmaps follow), count, then per event its type
    // code and record, then the sections of the registered objects the events show, each object once in
    // ascending number. Empty for an empty list or a failure (the caller shows 25028).
    std::vector<std::uint8_t> CopyEventsToGlobal(const std::vector<KelEvent*>& events) const;
    // Block data: object flags, count, earliest start, then per block type code, start, length and
    // record, then the object sections.
    std::vector<std::uint8_t> CopyBlocksToGlobal(const std::vector<KelBlock*>& blocks) const;
    // "Paste event": the events keep their object numbers and are left out unless those are registered
    // here, or the view cannot lay out the block's row for them. kPasteDone, kPasteMemory or
    // kPasteDamaged (what was inserted stays in the step).
    int PasteEvents(KelBlock& block, std::span<const std::uint8_t> data, std::vector<KelEvent*>* inserted);
    // "Paste event with image or bitmap": the carried objects are registered under numbers of this track.
    bool PasteEventsToBlock(KelBlock& block, std::span<const std::uint8_t> data);
    // "Paste block": at the target time, keeping their distances; objects must be registered here.
    bool PasteBlocks(std::span<const std::uint8_t> data, std::uint32_t time, std::vector<KelBlock*>* pasted);
    // "Paste block with image and bitmap".
    bool PasteBlocksAt(std::span<const std::uint8_t> data, std::uint32_t time);
    // Whether the last paste read a banner time below 100 and lifted it (the caller shows 25049).
    bool WasBannerLifted() const { return m_bannerLifted; }

    // ---- paste checks ----
    // A damaged blob passes the reader's exception on.
    bool CanPasteEvents(KelBlock& block, std::span<const std::uint8_t> data) const;
    bool CheckPasteObjectLimit(KelBlock& block, std::span<const std::uint8_t> data) const;
    bool CanPasteBlocks(std::span<const std::uint8_t> data) const;
    bool CheckPasteBlockObjectLimit(std::span<const std::uint8_t> data) const;
    // The colours of the blob's first event onto every target, in one undo step; false on a failure.
    bool PasteAttributes(const std::vector<KelEvent*>& targets, std::span<const std::uint8_t> data);

    // ---- event file ----
    // The bytes of an event file of the events with the objects they show.
    std::vector<std::uint8_t> WriteEventFile(const std::vector<KelEvent*>& events) const;
    // The Save dialog, then the file written beside and renamed into place; true when written.
    bool ExportEventFile(KelWindowRef parent, const std::vector<KelEvent*>& events);

    // ---- event CSV ----
    // The header, block lines and sections of the events, with the side folder of their objects, after
    // the Save dialog; true when written. Messages 25060, 19 and 25061 as the export meets them.
    bool ExportEventCsv(KelWindowRef parent, const std::vector<KelEvent*>& events);
    // The text and the objects of the export; nothing (without a message) for an event without a block
    // or an object that is not registered. `userFont` tells of texts left out. KelUserException for a
    // text that holds pictogram notation or an object name of 128 characters or more.
    std::optional<KelEventCsvExport> BuildEventCsv(const std::vector<KelEvent*>& events, bool& userFont) const;
    static int GetProgramVersion();
    static bool PrepareExportFolder(const std::string& folder);
    static bool SaveExportedImages(const std::string& folder, const std::vector<const KelImageData*>& images,
                                   const std::map<int, std::string>& names);
    static bool SaveExportedBitmaps(const std::string& folder, const std::vector<const KelBitmapData*>& bitmaps,
                                    const std::map<int, std::string>& names);
    // The events of the file's first block into the target block.
    bool ImportEventCsv(KelWindowRef parent, KelBlock& target);
    // Every block line becomes a new block of the track with its events.
    bool ImportEventCsvNewBlocks(KelWindowRef parent);
    // The Open dialog and the file's logical lines; false after Cancel or a message.
    bool OpenEventCsv(KelWindowRef parent, std::vector<std::string>& lines, std::string& path);
    static std::vector<std::string> ReadCsvLines(std::string_view bytes);
    // KelUserException for a header that breaks the rules.
    static void ParseCsvHeader(int& blockCount, std::map<std::uint32_t, int>& counts,
                               const std::vector<std::string>& fields);
    // The import of read lines: into the target block, or into new blocks without one; one undo step,
    // its failures shown. `path` names the file whose side folder holds the object files.
    bool ImportCsvLines(KelWindowRef parent, const std::vector<std::string>& lines, const std::string& path,
                        KelBlock* target);
    void ImportCsvEvents(KelWindowRef parent, std::map<int, KelBlock*>& blocks,
                         const std::map<std::uint32_t, int>& counts, const std::vector<std::string>& lines,
                         std::size_t first, const std::string& path);

    // The attribute sheet of several events and backdrop colour entries; on OK one undo step holds a
    // snapshot per block and a copy per item, and the pages write into every one.
    void EditAttributes(KelWindowRef parent, const std::vector<KelEvent*>& events,
                        const std::vector<KelTrackItem*>& items);

    KelTrack& GetTrack() const { return m_track; }

    static constexpr int kPasteDone = 0;
    static constexpr int kPasteMemory = 1;
    static constexpr int kPasteNoXvScript = 2;
    static constexpr int kPasteDamaged = 3;

private:
    struct PasteState;
    std::uint32_t GetUnit() const;
    // The latest end E of an event: unit x floor((0x1FFFFF - lead-in) / unit).
    std::uint32_t GetLatestEnd() const;
    // A bitmap or image event whose object number is in use here with its object; any other event.
    bool IsObjectRegisteredHere(const KelEvent& event) const;
    void PlacePastedEvent(KelBlock& block, KelEvent& event, PasteState& state) const;
    // Shows what the paste's readers reported, keeps the banner flag, and after a success asks for the
    // limits re-check.
    void FinishPaste(PasteState& state, bool succeeded);
    // Reads the object sections into the track under numbers of its own: old number to new.
    void RegisterCarriedObjects(KelArchive& archive, std::uint32_t flags, PasteState& state);
    // Keeps only the carried objects registered here under the same number.
    void MapRegisteredObjects(KelArchive& archive, std::uint32_t flags, PasteState& state) const;
    std::vector<std::unique_ptr<KelBlock>> ReadBlocks(KelArchive& archive, std::uint32_t count) const;
    bool PasteBlockData(std::span<const std::uint8_t> data, std::uint32_t time, bool registerObjects,
                        std::vector<KelBlock*>* pasted);
    bool DropOne(KelArchive& archive, std::size_t index, const std::vector<std::uint32_t>& times, KelBlock* target,
                 KelBlockChooser* chooser, std::uint32_t limit, std::vector<KelEvent*>* inserted);

    KelTrack& m_track;
    KelGraphicsTrackParams* m_params;
    KelAccessGuard m_guard;
    std::uint32_t m_fileMessage = 25010;
    bool m_bannerLifted = false;
};
