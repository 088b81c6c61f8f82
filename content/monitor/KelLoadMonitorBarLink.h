#pragma once
// What the load monitor needs of a memory-indicator bar, which is a window of the GUI layer: its mask of
// indicators, whether it is shown, and a re-layout. The monitor calls it on the GUI thread only.

#include <cstdint>

class KelLoadMonitorBarLink {
public:
    virtual ~KelLoadMonitorBarLink() = default;

    virtual std::uint32_t GetIndicatorMask() const = 0;
    virtual bool IsBarVisible() const = 0;
    virtual void RelayoutBar() = 0;
};
