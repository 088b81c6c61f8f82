#pragma once
// The base of every visible graphics event (text, text block, bitmap, bitmap tile, bitmap text, image,
// image tile, rectangle): where it stands on the display (two coordinates with their coordinate
// systems), its colours and transparency, its display plane, the parameter set it follows, and the
// settings of every effect: wipe, wipe sequence, fade, move, banner, blink and colour blink.
//
// Every setter records the parent block's snapshot before it stores anything; the setters differ in
// whether they compare first, which hints they send and whether they mark the document modified
// (KelSetterPattern). The stored form is the "CDOE" record with its effect sub-records.

#include "core/KelWordHolder.h"
#include "graphics/KelEffectRecords.h"
#include "graphics/KelGraphicsEvent.h"

#include <memory>
#include <vector>

class KelCanvasTextDrawer;

// Coordinate systems, per axis in the coordinate flags (X in bits 2-3, Y in bits 0-1).
constexpr std::uint32_t kKelCoordStandard = 0;
constexpr std::uint32_t kKelCoordSymmetrical = 1;
constexpr std::uint32_t kKelCoordLayout = 2;
constexpr std::uint32_t kKelCoordNone = 3;

inline std::uint32_t KelXSystem(std::uint32_t flags)
{
    return (flags >> 2) & 3;
}
inline std::uint32_t KelYSystem(std::uint32_t flags)
{
    return flags & 3;
}

// The largest duration the content's two-byte duration field carries, in ticks.
constexpr std::uint32_t kKelLongestEffectTicks = 16511;
// Entries the Move dialog adds up to.
constexpr std::size_t kKelMostMoveEntries = 20;

// Hit codes of a display object.
constexpr int kKelHitNone = 0;
constexpr int kKelHitTopLeft = 1;
constexpr int kKelHitTopRight = 2;
constexpr int kKelHitBottomRight = 3;
constexpr int kKelHitBottomLeft = 4;
constexpr int kKelHitMovePoint = 5;
constexpr int kKelHitInside = -1;

// How a setter behaves; see the table in KelDisplayObject.cpp.
enum class KelSetterPattern : std::uint8_t { A, APrime, B, BPrime, C, D, P, APrimeQuiet };

class KelDisplayObject : public KelGraphicsEvent, public KelWordHolder {
public:
    using MoveList = std::vector<std::unique_ptr<KelMoveEntry>>;
    using WipeSequenceList = std::vector<std::uint32_t>;

    // Takes the colours, transparency and coordinate flags from parameter set 64 of the block's graphics
    // track when there is one.
    KelDisplayObject(KelDataRoot* root, KelBlock* block);
    // Every setting, the lists copied entry by entry.
    KelDisplayObject(const KelDisplayObject& other);
    ~KelDisplayObject() override;
    KelDisplayObject& operator=(const KelDisplayObject&) = delete;

    KelDisplayObject* AsDisplayObject() override { return this; }
    const KelDisplayObject* AsDisplayObject() const override { return this; }

    bool Write(KelArchive& archive) const override;
    bool Read(KelArchive& archive) override;
    std::uint32_t GetArchiveSize() const override;

    // Milliseconds per tick of the graphics track that holds the event's block; 1 without one.
    int GetTrackTimeBase() const;
    // Capped at 16511 ticks of the graphics track's time base (16511 ms in a block without a track).
    std::uint32_t SetLifetime(std::uint32_t lifetime) override;
    // 3 pixels wider on each side while the wipe is on.
    KelRect GetTimeBarRect(const KelTimeAxisView& view) const override;
    // The bar with the wipe and wipe sequence markers, halftoned when not shown.
    void DrawTimeBar(const KelTimeAxisView& view, KelPixelCanvas& canvas, bool shown) const override;

    // Parameter set.
    virtual std::uint8_t GetParameter() const { return m_parameter; }
    virtual void SetParameter(std::uint8_t number);
    // True when a colour or the transparency differs from the set of that number; false without a
    // graphics track, which has no sets to differ from.
    virtual bool DiffersFromParameter(std::uint8_t number) const;
    virtual bool DiffersFromOwnParameter() const { return DiffersFromParameter(m_parameter); }

    // Display record.
    void GetDisplayRecord(KelDisplayRecord& out) const;
    virtual void SetDisplayRecord(const KelDisplayRecord& record);
    virtual std::uint32_t GetCoordinateFlags() const { return m_display.coordinateFlags; }
    virtual void SetCoordinateFlags(std::uint32_t flags);
    virtual KelPoint GetCoordinates() const { return {m_display.x, m_display.y}; }
    virtual void SetCoordinatesPoint(const KelPoint& point) { SetCoordinates(point.x, point.y); }
    // Each value clamped by its axis's system: layout 0 to 127, the others -2048 to 2047.
    virtual void SetCoordinates(std::int32_t x, std::int32_t y);
    virtual KelColor GetTextColor() const { return m_display.textColor; }
    virtual KelColor GetBackdropColor() const { return m_display.backdropColor; }
    virtual KelColor GetThirdColor() const { return m_display.thirdColor; }
    virtual void SetTextColor(const KelColor& color);
    virtual void SetBackdropColor(const KelColor& color);
    virtual void SetThirdColor(const KelColor& color);
    virtual bool IsTransparent() const { return m_display.transparent != 0; }
    virtual void SetTransparent(bool transparent);
    virtual KelColor GetTransparentColor() const { return m_display.transparentColor; }
    virtual void SetTransparentColor(const KelColor& color);
    // The Move dialog at (x, y); the chosen point is appended to the move sequence.
    virtual bool AddMoveEntryByDialog(KelWindowRef parent, int x, int y, const void* pageContext);
    virtual std::uint32_t GetDisplayPlane() const { return m_display.plane; }
    virtual void SetDisplayPlane(std::uint32_t plane);

    // Wipe.
    virtual void GetWipeRecord(KelWipeRecord& out) const { out = m_wipe; }
    virtual void SetWipeRecord(const KelWipeRecord& record);
    virtual std::uint32_t GetWipeTime() const { return m_wipe.time; }
    // Answers the previous time.
    virtual std::uint32_t SetWipeTime(std::uint32_t time);
    virtual std::uint8_t GetWipeDesignation() const { return static_cast<std::uint8_t>(m_wipe.designation); }
    virtual void SetWipeDesignation(std::uint8_t flag);
    virtual KelColor GetTextColorAfterWipe() const { return m_wipe.textColorAfter; }
    virtual KelColor GetBackdropColorAfterWipe() const { return m_wipe.backdropColorAfter; }
    virtual KelColor GetThirdColorAfterWipe() const { return m_wipe.thirdColorAfter; }
    virtual void SetTextColorAfterWipe(const KelColor& color);
    virtual void SetBackdropColorAfterWipe(const KelColor& color);
    virtual void SetThirdColorAfterWipe(const KelColor& color);

    // Wipe sequence.
    virtual std::uint8_t GetWipeSequenceDesignation() const { return m_wipeSequenceDesignation; }
    virtual void GetWipeSequenceRecord(KelWipeSequenceRecord& out) const;
    virtual void SetWipeSequenceRecord(const KelWipeSequenceRecord& record);
    virtual void SetWipeSequenceDesignation(std::uint8_t flag);
    virtual void CopyWipeSequenceTo(WipeSequenceList& out) const { out = m_wipeSequence; }
    // Replaces the durations without recording, announcing or marking the document modified.
    virtual void SetWipeSequenceList(const WipeSequenceList& durations) { m_wipeSequence = durations; }
    virtual const WipeSequenceList& GetWipeSequenceList() const { return m_wipeSequence; }
    virtual int GetWipeSequenceCount() const { return static_cast<int>(m_wipeSequence.size()); }

    // Fade; `which` 0 is the fade-in, any other the fade-out.
    virtual void GetFadeRecord(KelFadeRecord& out) const { out = m_fade; }
    virtual void SetFadeRecord(const KelFadeRecord& record);
    virtual std::uint8_t GetFadeDesignation() const { return m_fade.designation; }
    virtual void SetFadeDesignation(std::uint8_t flag);
    virtual std::uint8_t GetFadeStyle(int which) const { return which == 0 ? m_fade.inStyle : m_fade.outStyle; }
    virtual void SetFadeStyle(int which, std::uint8_t style);
    virtual std::uint32_t GetFadeTime(int which) const { return which == 0 ? m_fade.inTime : m_fade.outTime; }
    virtual void SetFadeTime(int which, std::uint32_t time);

    // Move.
    virtual void GetMoveRecord(KelMoveRecord& out) const;
    virtual void SetMoveRecord(const KelMoveRecord& record);
    virtual std::uint32_t GetMoveStep() const { return m_moveStep; }
    virtual void SetMoveStep(std::uint32_t step);
    virtual const MoveList& GetMoveStepList() const { return m_moveEntries; }
    virtual int GetMoveStepCount() const { return static_cast<int>(m_moveEntries.size()); }
    virtual KelMoveEntry* GetMoveStepAt(int index) const;
    // The derived classes build the display geometry and ask FindMoveEntryNear.
    virtual KelMoveEntry* FindMoveEntryAt(int x, int y) const = 0;
    // The first entry within 5 pixels of the point on both axes, null when none.
    virtual KelMoveEntry* FindMoveEntryNear(int x, int y, const KelSize& displaySize, const KelRect& area) const;
    // Appends the entry, which the event then owns; announced, the document not marked modified.
    virtual void AddMoveStep(std::unique_ptr<KelMoveEntry> entry);
    // Unlinks the entry and gives it back; null when it is not in the list.
    virtual std::unique_ptr<KelMoveEntry> RemoveMoveStep(const KelMoveEntry* entry);

    // Banner.
    virtual void GetBannerRecord(KelBannerRecord& out) const { out = m_banner; }
    virtual void SetBannerRecord(const KelBannerRecord& record);
    virtual std::uint8_t GetBannerDesignation() const { return m_banner.designation; }
    virtual void SetBannerDesignation(std::uint8_t flag);
    // The masked bits: 0 or 8, and 0 or 4.
    virtual std::uint32_t GetBannerType() const { return m_banner.flags & kKelBannerTypeBit; }
    virtual void SetBannerType(std::uint32_t flags);
    virtual std::uint32_t GetBannerDirection() const { return m_banner.flags & kKelBannerDirectionBit; }
    virtual void SetBannerDirection(std::uint32_t flags);
    // `which` with bit 0 the positive turn direction, otherwise the negative one.
    virtual int GetTurnDirection(int which) const;
    virtual void SetTurnDirection(int which, int on);
    virtual std::uint32_t GetWindowSize() const { return m_banner.windowSize; }
    virtual void SetWindowSize(std::uint32_t size);
    virtual std::uint32_t GetMarginSize() const { return m_banner.marginSize; }
    virtual void SetMarginSize(std::uint32_t size);
    virtual std::uint32_t GetBannerStartPosition() const { return m_banner.startPosition; }
    virtual void SetBannerStartPosition(std::uint32_t position);
    virtual std::uint32_t GetBannerMoveDistance() const { return m_banner.moveDistance; }
    virtual void SetBannerMoveDistance(std::uint32_t distance);
    virtual std::uint32_t GetBannerTime() const { return m_banner.time; }
    virtual void SetBannerTime(std::uint32_t time);

    // Blink.
    virtual void GetBlinkRecord(KelBlinkRecord& out) const { out = m_blink; }
    virtual void SetBlinkRecord(const KelBlinkRecord& record);
    virtual std::uint8_t GetBlinkDesignation() const { return m_blink.designation; }
    virtual void SetBlinkDesignation(std::uint8_t flag);
    virtual std::uint32_t GetBlinkDisplayTime() const { return m_blink.displayTime; }
    virtual void SetBlinkDisplayTime(std::uint32_t time);
    virtual std::uint32_t GetBlinkNonDisplayTime() const { return m_blink.nonDisplayTime; }
    virtual void SetBlinkNonDisplayTime(std::uint32_t time);
    virtual std::uint32_t GetBlinkCount() const { return m_blink.count; }
    virtual void SetBlinkCount(std::uint32_t count);

    // Colour blink.
    virtual void GetColorBlinkRecord(KelColorBlinkRecord& out) const { out = m_colorBlink; }
    virtual void SetColorBlinkRecord(const KelColorBlinkRecord& record);
    virtual std::uint8_t GetColorBlinkDesignation() const { return m_colorBlink.designation; }
    virtual void SetColorBlinkDesignation(std::uint8_t flag);
    virtual std::uint32_t GetColorBlinkNormalTime() const { return m_colorBlink.normalTime; }
    virtual void SetColorBlinkNormalTime(std::uint32_t time);
    virtual std::uint32_t GetColorBlinkWipedTime() const { return m_colorBlink.wipedTime; }
    virtual void SetColorBlinkWipedTime(std::uint32_t time);
    virtual std::uint32_t GetColorBlinkCount() const { return m_colorBlink.count; }
    virtual void SetColorBlinkCount(std::uint32_t count);

    // Dragging on a page: the cursor for a hit code, and the rectangle moved so that its top-left corner
    // is (x, y), then ordered; answers the hit code. Resizable kinds resize by the handle instead.
    enum class Cursor : std::uint8_t { Arrow, SizeNwSe, SizeNeSw, SizeAll };
    virtual Cursor SetDragCursor(int hitCode) const;
    virtual int ApplyDrag(int hitCode, KelRect& rect, int x, int y, int extra1, int extra2) const;

    bool IsResizable() const { return m_resizable == 1; }
    bool IsMovePathShown() const { return m_movePathShown != 0; }

    // Display geometry.
    // One axis of a box `extent` long: the near edge plus the value, the far edge less the extent and the
    // value, or a proportion (0 to 127) of the free space (displayExtent - extent), half away from zero.
    static int PlaceOnAxis(std::uint32_t system, std::int32_t value, int nearEdge, int farEdge, int displayExtent,
                           int extent);
    KelPoint ComputePosition(std::uint32_t flags, std::int32_t x, std::int32_t y, const KelSize& displaySize,
                             const KelRect& area) const;
    KelPoint ComputeOrigin(const KelSize& displaySize, const KelRect& area) const;
    int HitTestGeometry(int x, int y, const KelSize& displaySize, const KelRect& area) const;
    int HitTestMovePoints(int x, int y, const KelSize& displaySize, const KelRect& area) const;
    // Inverting strokes: drawing twice removes the frame.
    void DrawSelectionFrame(KelPixelCanvas& canvas, int left, int top, int right, int bottom) const;
    void DrawMovePath(KelPixelCanvas& canvas, const KelCanvasTextDrawer& text, int scale, const KelSize& displaySize,
                      const KelRect& area) const;
    static void DrawMoveArrow(KelPixelCanvas& canvas, int fromX, int fromY, int toX, int toY);
    // The two wing points of that arrow's head, for a window that draws it with its own pen.
    static void GetMoveArrowWings(int fromX, int fromY, int toX, int toY, KelPoint& first, KelPoint& second);
    // 0 down, 1 down-right, 2 right, 3 up-right, 4 up, 5 up-left, 6 left, 7 down-left (y grows downwards).
    static int ClassifyDirection(int dx, int dy);

protected:
    // The defaults a derived constructor sets, stored without recording, announcing or marking anything.
    KelDisplayRecord& DisplayDefaults() { return m_display; }
    KelWipeRecord& WipeDefaults() { return m_wipe; }
    void SetResizable(std::uint32_t resizable) { m_resizable = resizable; }
    void SetMovePathShown(bool shown) { m_movePathShown = shown ? 1 : 0; }
    // For an object that is being built outside the document: stored with nothing recorded or announced.
    KelDisplayRecord& DisplayRecordForBuild() { return m_display; }
    MoveList& MoveEntriesForBuild() { return m_moveEntries; }

private:
    template <class Store> void ApplySetter(KelSetterPattern pattern, Store store);
    template <class T> void ChangeField(KelSetterPattern pattern, T& field, const T& value);
    void ChangeBannerFlags(std::uint32_t mask, bool on);

    // The "CDOE" record's parts.
    void WriteEffects(KelArchive& archive) const;
    void ReadEffects(class KelRecordReader& reader);
    void ReadWipeSequence(class KelRecordReader& reader);

    KelDisplayRecord m_display;
    KelWipeRecord m_wipe;
    std::uint8_t m_wipeSequenceDesignation = 0;
    WipeSequenceList m_wipeSequence;
    KelFadeRecord m_fade;
    std::uint32_t m_moveStep = 0;
    MoveList m_moveEntries;
    KelBannerRecord m_banner;
    KelBlinkRecord m_blink;
    KelColorBlinkRecord m_colorBlink;
    std::uint32_t m_resizable = 0;
    std::uint8_t m_movePathShown = 1;
    std::uint8_t m_parameter = 64;
};
