#pragma once
// The base of every event a block holds: a type code (class in the high 16 bits, one kind bit in the
// low 16), the display time from the start of the block, the lifetime, the data root and the parent
// block. Display time and lifetime changes keep the block sorted and long enough and reach the views.
// The "EVNT" record holds type code, display time and lifetime; every subclass writes it first.

#include "core/KelDataObject.h"
#include "graphics/KelGraphicsEditSink.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KelBlock;
class KelDataRoot;
class KelDisplayObject;
class KelGraphicsEventBase;

constexpr std::uint32_t kKelEventClassMask = 0xFFFF0000;
constexpr std::uint32_t kKelEventKindMask = 0xFFFF;
constexpr std::uint32_t kKelEventClassGraphics = 0x40000;
constexpr std::uint32_t kKelEventClassAudio = 0x20000;
constexpr std::uint32_t kKelEventClassScore = 0x10000;

constexpr std::uint32_t kKelEventKindControl = 1;
constexpr std::uint32_t kKelEventKindText = 2;
constexpr std::uint32_t kKelEventKindBitmap = 4;
constexpr std::uint32_t kKelEventKindImage = 8;
constexpr std::uint32_t kKelEventKindRectangle = 16;
constexpr std::uint32_t kKelEventKindTextBlock = 32;
constexpr std::uint32_t kKelEventKindImageTile = 64;
constexpr std::uint32_t kKelEventKindBitmapTile = 128;
constexpr std::uint32_t kKelEventKindXv = 256;
constexpr std::uint32_t kKelEventKindWave = 512;
constexpr std::uint32_t kKelEventKindBitmapText = 1024;

// No event ends later than this absolute time (about 35 minutes).
constexpr std::uint32_t kKelLatestEventEnd = 0x1FFFFF;
constexpr std::uint32_t kKelDefaultLifetime = 3000;

class KelEvent : public KelDataObject {
public:
    // The parent stays null until a block takes the event in.
    KelEvent(KelDataRoot* root, KelBlock* parent);
    // Type code, display time, lifetime and data root; no parent.
    KelEvent(const KelEvent& other);
    ~KelEvent() override = default;

    // Announced (0x20004) before and after when the event has a parent; the document is modified.
    bool SetSelected(bool selected) override;
    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;
    // The shown flag, announced with 0x20006.
    bool SetSecondFlag(bool shown) override;

    // A new event of the same class with the same attributes; null for kinds that are never cloned.
    virtual std::unique_ptr<KelEvent> Clone() const = 0;
    virtual void CopyFrom(const KelEvent& other) = 0;
    // The copy a block snapshot keeps for undo: every kind gives one, also those that answer no Clone.
    virtual std::unique_ptr<KelEvent> CloneForSnapshot() const { return Clone(); }
    virtual void SetParent(KelBlock* block) { m_parent = block; }
    virtual bool ReadCsvLine(const std::vector<std::string>& fields, KelBlock* block);
    virtual void GetCsvLine(std::string& out, int blockNumber, int eventNumber) const;
    // Records the parent block's snapshot; answers true.
    virtual bool RecordBeforeChange();
    // Refused silently when the event would end after kKelLatestEventEnd. With `keepOrder` (callers
    // that shift every event of a block alike) the event stays where it is in the list.
    virtual void SetDisplayTime(std::uint32_t time, bool keepOrder, const KelBlock* reference);
    // Answers the previous lifetime.
    virtual std::uint32_t SetLifetime(std::uint32_t lifetime);
    virtual std::uint32_t GetDisplayTime() const { return m_displayTime; }
    virtual std::uint32_t GetLifetime() const { return m_lifetime; }
    // The event's property sheet, opened on `firstPage`; true on OK. The base opens nothing.
    virtual bool Edit(KelWindowRef parent, KelBlock* block, int firstPage);
    // The event as a display object, null for the kinds that are none; cheaper than a cast across the
    // event classes' several bases, which compares type names at every level.
    virtual KelDisplayObject* AsDisplayObject() { return nullptr; }
    virtual const KelDisplayObject* AsDisplayObject() const { return nullptr; }
    // The same for the graphics events' base.
    virtual KelGraphicsEventBase* AsGraphicsEventBase() { return nullptr; }

    std::uint32_t GetTypeCode() const { return m_typeCode; }
    std::uint32_t GetKind() const { return m_typeCode & kKelEventKindMask; }
    KelDataRoot* GetDataRoot() const { return m_dataRoot; }
    KelBlock* GetParent() const { return m_parent; }
    // The parent's start time plus the display time.
    std::uint64_t GetAbsoluteTime() const;
    std::uint32_t GetEnd() const { return m_displayTime + m_lifetime; }

protected:
    void SetTypeCode(std::uint32_t code) { m_typeCode = code; }
    // UpdateAllViews with an event hint (this event, its index in the parent); nothing without a parent.
    void Announce(std::uint32_t code);
    void MarkModified() const;

private:
    void MoveInParent(std::uint32_t time);

    std::uint32_t m_typeCode = 0;
    std::uint32_t m_displayTime = 0;
    std::uint32_t m_lifetime = kKelDefaultLifetime;
    KelDataRoot* m_dataRoot;
    KelBlock* m_parent = nullptr;
};
