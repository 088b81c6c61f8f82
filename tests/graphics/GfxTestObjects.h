#pragma once
// What the graphics tests build on: a document that records hints, a data root, a graphics track with
// parameter sets and a time base, small stand-in display events for the kinds the tests use, a view
// for the bars, and byte helpers for hand-made records.

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentHost.h"
#include "core/KelTrack.h"
#include "core/KelViewHint.h"
#include "tests/support/KelTestRegistry.h"
#include "graphics/KelDisplayObject.h"
#include "graphics/KelEventFactory.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsTrackParams.h"
#include "graphics/KelTimeAxisView.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct GfxHint {
    std::uint32_t code;
    const void* object; // the event, entry or item
    int index;
};

class GfxDocument : public KelDocumentHost {
public:
    void UpdateAllViews(const KelViewHint& hint) override;
    void SetModifiedFlag(bool modified) override { m_modified = modified; }

    std::vector<std::uint32_t> Codes() const;
    void Clear()
    {
        hints.clear();
        m_modified = false;
    }

    std::vector<GfxHint> hints;
    bool m_modified = false;
    // Called with each hint before it is recorded; a test throws from it to fail an announcement.
    std::function<void(std::uint32_t code)> onHint;
};

class GfxRoot : public KelDataRoot {
public:
    GfxRoot() { SetDocument(&document); }
    bool Write(KelArchive&) const override { return true; }
    bool Read(KelArchive&) override { return true; }
    std::uint32_t GetArchiveSize() const override { return 0; }

    GfxDocument document;
};

class GfxTrack : public KelTrack, public KelGraphicsTrackParams {
public:
    explicit GfxTrack(KelDataRoot* root);
    GfxTrack(const GfxTrack&) = default;

    bool Write(KelArchive& archive) const override { return KelTrack::Write(archive); }
    bool Read(KelArchive& archive) override { return KelTrack::Read(archive); }
    std::unique_ptr<KelTrack> Clone() const override { return std::make_unique<GfxTrack>(*this); }
    void CopyCodes(const KelTrack& other) override { SetTypeCode(other.GetTypeCode()); }
    void ShowInformation() override {}
    int GetTimebase() const override { return m_timebase; }

    std::int32_t GetStartDelay() const override { return m_startDelay; }
    void GetParamType(std::uint8_t number, KelParamType& out) const override
    {
        out = m_params[static_cast<std::size_t>(KelParamSetIndex(number))];
    }

    int AddParameterUse(std::uint8_t number) override
    {
        return number >= 63 && number <= 127 ? ++m_params[number - 63u].useCount : 0;
    }
    int ReleaseParameterUse(std::uint8_t number) override
    {
        auto& count = m_params[static_cast<std::size_t>(KelParamSetIndex(number))].useCount;
        return number >= 63 && number <= 127 && count > 0 ? --count : 0;
    }

    int m_timebase = 0;
    std::int32_t m_startDelay = 0;
    std::array<KelParamType, 65> m_params{};
};

// A visible event of any kind with a rectangle the test gives it.
class StandInEvent : public KelDisplayObject {
public:
    StandInEvent(KelDataRoot* root, KelBlock* block, std::uint32_t typeCode);
    StandInEvent(const StandInEvent& other) = default;

    std::unique_ptr<KelEvent> Clone() const override { return std::make_unique<StandInEvent>(*this); }
    void CopyFrom(const KelEvent& other) override;
    KelRect GetDisplayRect() const override { return m_rect; }
    int HitTest(int x, int y) const override { return HitTestGeometry(x, y, m_displaySize, m_area); }
    KelMoveEntry* FindMoveEntryAt(int x, int y) const override
    {
        return FindMoveEntryNear(x, y, m_displaySize, m_area);
    }
    void GetDescription(std::string& out) const override { out = m_description; }
    void SetParent(KelBlock* block) override;

    void MakeResizable(bool on) { SetResizable(on ? 1 : 0); }
    void ShowMovePath(bool on) { SetMovePathShown(on); }

    KelRect m_rect{0, 0, 40, 20};
    KelSize m_displaySize{120, 120};
    KelRect m_area{0, 0, 120, 120};
    std::string m_description;
    bool m_failSetParent = false;
};

// Registers the stand-in for text (2), rectangle (16), text block (32) and bitmap text (1024) events and
// the graphics block and backdrop colour makers for its lifetime.
class StandInKinds {
public:
    StandInKinds();

private:
    KelRegistryOverlay m_registry;
};

// A root with one graphics track holding one block (start 0, length 3000), all owned here.
struct GfxDocumentFixture {
    GfxDocumentFixture();
    StandInEvent* AddEvent(std::uint32_t displayTime, std::uint32_t lifetime = 1000,
                           std::uint32_t typeCode = 0x40010);
    std::vector<std::uint32_t> DisplayTimes() const;

    StandInKinds kinds;
    GfxRoot root;
    GfxTrack* track;
    KelGraphicsBlock* block;
};

// A view whose time axis is 10 ms per pixel and whose rows are 30 pixels high; it records texts.
class GfxTimeView : public KelTimeAxisView {
public:
    GfxTimeView();
    int TimeToX(std::int64_t ms) const override { return static_cast<int>(ms / 10) - m_scroll; }
    int RowToY(int row) const override { return row * 30; }
    int GetClipReference() const override { return 0; }
    KelRect GetClientRect() const override { return {0, 0, 400, 200}; }
    const KelPixelCanvas* GetWipeMarker() const override { return &m_wipeMarker; }
    const KelPixelCanvas* GetWipeSequenceMarker() const override { return &m_sequenceMarker; }
    void DrawText(KelPixelCanvas& canvas, const KelRect& rect, const std::string& text,
                  const KelTextStyle& style) const override;

    int m_scroll = 0;
    KelPixelCanvas m_wipeMarker;
    KelPixelCanvas m_sequenceMarker;
    mutable std::vector<std::string> m_texts;
    mutable std::vector<KelRect> m_textRects;
};

// Little-endian bytes for hand-made records.
class Bytes {
public:
    Bytes& Tag(const char (&tag)[5]);
    Bytes& U8(std::uint8_t v);
    Bytes& U16(std::uint16_t v);
    Bytes& U32(std::uint32_t v);
    Bytes& Item32(std::uint32_t id, std::uint32_t value);
    Bytes& Append(const std::vector<std::uint8_t>& more);
    std::vector<std::uint8_t> data;
};

std::vector<std::uint8_t> WriteObject(const KelDataObject& object);
// Event clipboard data: the 12-byte header with the count, then each event's type code and records.
std::vector<std::uint8_t> EventClipboardData(const std::vector<const KelEvent*>& events);
std::uint32_t ReadU32At(const std::vector<std::uint8_t>& bytes, std::size_t offset);
