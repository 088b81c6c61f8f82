#pragma once
// Small concrete data classes for the document-core tests: a document that records every hint, a data
// root, a track of any type code, an entry shaped like a block (attributes plus a list of "events") and
// an item shaped like a backdrop colour. Their setters follow the recording protocol of the real
// classes, so undo can be tested on them before those exist.

#include "core/KelDataRoot.h"
#include "core/KelDocumentHost.h"
#include "core/KelTrack.h"
#include "core/KelTrackEntry.h"
#include "core/KelTrackItem.h"
#include "core/KelViewHint.h"
#include "tests/support/KelTestRegistry.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct RecordedHint {
    std::uint32_t code;
    KelTrack* track;
    int trackIndex;
    KelTrackEntry* entry;
    int entryIndex;
    KelTrackItem* item;
    std::int32_t value;
    KelDataRoot* root;
    std::uint32_t context;
};

class TestDocument : public KelDocumentHost {
public:
    void UpdateAllViews(const KelViewHint& hint) override;
    void SetModifiedFlag(bool modified) override { m_modified = modified; }

    std::vector<std::uint32_t> Codes() const;
    std::vector<RecordedHint> hints;
    bool m_modified = false;
};

class TestRoot : public KelDataRoot {
public:
    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive&) override { return false; }
    std::uint32_t GetArchiveSize() const override { return 0; }
};

class TestTrack : public KelTrack {
public:
    TestTrack(KelDataRoot* root, std::uint32_t type);
    TestTrack(const TestTrack&) = default;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    std::unique_ptr<KelTrack> Clone() const override { return std::make_unique<TestTrack>(*this); }
    void CopyCodes(const KelTrack& other) override { SetTypeCode(other.GetTypeCode()); }
    void ShowInformation() override {}
    int GetTimebase() const override { return m_timebase; }
    void SetColorSetting(std::uint32_t color, bool record) override;
    void SetChunk(std::uint32_t chunkId) { SetChunkIdValue(chunkId); }

    std::uint32_t m_color = 0xFFFFFF;
    int m_timebase = -1;
};

class TestEntry : public KelTrackEntry {
public:
    TestEntry(KelDataRoot* root, KelTrack* track, std::uint32_t start, std::uint32_t length,
              std::uint32_t kind = kKelGraphicsBlockKind);
    TestEntry(const TestEntry& other) = default;

    std::uint32_t GetKindCode() const override { return m_kind; }
    std::uint32_t GetStartTime() const override { return m_start; }
    std::uint32_t GetLength() const override { return m_length; }
    KelTrack* GetTrack() const override { return m_track; }
    void AttachToTrack(KelTrack* track, KelDataRoot* root) override;
    std::unique_ptr<KelTrackEntry> Clone() const override;
    void CopyAttributesFrom(const KelTrackEntry& other) override;
    void CopyFrom(const KelTrackEntry& snapshot) override;
    bool RecordSnapshot() override;
    void RemoveOrphanedObjectEvents() override { ++m_orphanChecks; }

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

    // Setters that record as the block's do.
    void SetName(const std::string& name);
    void SetLength(std::uint32_t length);
    void SetStartTime(std::uint32_t start);
    void SetEvents(const std::vector<std::uint32_t>& events);

    std::uint32_t m_kind;
    std::uint32_t m_start;
    std::uint32_t m_length;
    std::string m_name;
    std::vector<std::uint32_t> m_events;
    KelTrack* m_track;
    KelDataRoot* m_root;
    int m_orphanChecks = 0;
    bool m_failRestore = false; // the undo replay's restore throws std::bad_alloc
    std::function<void()> m_onRestore;

private:
    void RecordAttributes();
};

class TestItem : public KelTrackItem {
public:
    TestItem(std::uint32_t time, std::uint32_t value, std::uint32_t classCode = 1);
    TestItem(const TestItem& other) = default;

    std::uint32_t GetTime() const override { return m_time; }
    std::uint32_t GetClassCode() const override { return m_class; }
    void FillCreationRecord(KelItemCreationRecord& record) const override;
    KelTrack* GetTrack() const override { return m_track; }
    void AttachToTrack(KelTrack* track) override { m_track = track; }
    std::unique_ptr<KelTrackItem> Clone() const override { return std::make_unique<TestItem>(*this); }
    void RestoreFrom(const KelTrackItem& saved) override;
    bool RecordBeforeChange() override;
    void ApplyPlaneMask(std::uint32_t planeMask) override;

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override { return 32; }

    void SetValue(std::uint32_t value);
    void SetTime(std::uint32_t time);

    std::uint32_t m_time;
    std::uint32_t m_value;
    std::uint32_t m_class;
    std::uint32_t m_plane = 0;
    KelTrack* m_track = nullptr;
    int m_planeFilters = 0;

private:
    KelDataRoot* Root() const { return m_track ? m_track->GetDataRoot() : nullptr; }
};

// Registers the test entry and item as the graphics block and backdrop colour makers for its lifetime.
class TestMakers {
public:
    TestMakers();

private:
    KelRegistryOverlay m_registry;
};

// Every track's record in list order: the document's contents as bytes, for exact comparisons.
std::vector<std::uint8_t> WriteTracks(const KelDataRoot& root);
