#pragma once
// The time axis of a time chart: maps document times to horizontal pixels and back at a zoom level, in
// tick mode (through the tempo map) or millisecond mode, and snaps times to a grid (beats of the tempo
// map in tick mode, a fixed step in millisecond mode). Views and rows embed it as a second base.

#include "core/timescale/KelTempoMapBase.h"

#include <cstdint>

class KelTimeScale {
public:
    static constexpr int kTickMode = 0;
    static constexpr int kMsMode = 1;
    static constexpr int kDefaultZoom = 75;

    KelTimeScale() = default;
    KelTimeScale(const KelTimeScale&) = default;
    KelTimeScale& operator=(const KelTimeScale&) = default;
    virtual ~KelTimeScale() = default;

    // Clamps to 1 .. GetMaxZoom(); returns the zoom before the call.
    virtual int SetZoom(int zoom);
    virtual void SetTimeMode(int mode);
    // Returns the old snap value.
    virtual int SetSnap(int value);
    // A step below 1 becomes 1; returns the old step.
    virtual int SetGridStep(int step);
    virtual bool IsMeasureStart(std::int64_t position) const;

    int GetZoom() const { return m_zoom; }
    int GetTimeMode() const { return m_timeMode; }
    int GetSnap() const { return m_snap; }
    int GetGridStep() const { return m_gridStep; }
    int GetMaxZoom() const;
    int GetZoomStep() const;
    void SetTempoMap(const KelTempoMapBase* map) { m_tempoMap = map; }
    const KelTempoMapBase* GetTempoMap() const { return m_tempoMap; }
    void CopyFrom(const KelTimeScale& other);

    std::int32_t PixelToTime(int x) const;
    int TimeToPixel(std::int64_t t) const;
    std::int64_t SnapToGrid(std::int64_t t) const;
    std::int64_t NextGridPoint(std::int64_t t) const;
    std::int64_t PrevGridPoint(std::int64_t t) const;
    int SnapPixel(int x) const;
    int GetLabelStep() const;
    int GetTickSpacing() const;
    // The zoom to keep when the time mode changes from oldMode to newMode.
    static int ConvertZoom(int zoom, int oldMode, int newMode);

    // Forwarders to the tempo map, which must be attached.
    std::int64_t MsToTick(double time) const;
    double TickToMs(std::int64_t tick) const;
    std::int64_t TickToMsRounded(std::int64_t tick) const;
    std::int64_t TickToMsInt(std::int64_t tick) const;
    std::int32_t GetMeasureAt(std::int64_t position) const;
    std::int32_t GetMeasureAtTick(std::int64_t tick) const;
    std::int64_t GetMeasureStart(std::int32_t measure) const;
    std::int64_t GetOffsetInMeasure(std::int64_t position) const;
    std::int64_t OffsetInMeasureAtTick(std::int64_t tick) const;

private:
    struct TickGrid {
        std::int64_t origin = 0; // the tempo record's position
        double unit = 0.0;       // grid unit g; a point lies at origin + trunc(unit * k / 1000)
        double index = 0.0;      // X: where t falls between the points
    };
    bool MakeTickGrid(std::int64_t t, TickGrid& grid) const;
    static std::int64_t TickGridPoint(const TickGrid& grid, double k);

    int m_zoom = kDefaultZoom;
    int m_timeMode = kTickMode;
    int m_snap = 0;
    int m_gridStep = 1;
    const KelTempoMapBase* m_tempoMap = nullptr;
};
