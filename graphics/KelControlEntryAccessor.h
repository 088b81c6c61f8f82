#pragma once
// What the graphics list editor's rows show of a control entry: its kind name and its 16 x 15 icon, a
// cell of the program's icon strip (bitmap 483, 84 x 15 pixels). Built on the stack around one use.

#include "core/KelPixelCanvas.h"

#include <cstdint>
#include <string>

class KelControlEventObject;

constexpr int kKelControlIconBitmap = 483;

class KelControlEntryAccessor {
public:
    explicit KelControlEntryAccessor(const KelControlEventObject& entry) : m_entry(entry) {}

    // Empty for a kind without a name.
    void GetKindName(std::string& out) const;
    KelRect GetIconRect() const;
    // Copies the entry's cell of the icon strip to (x, y).
    void DrawIcon(KelPixelCanvas& canvas, int x, int y, const KelPixelCanvas& iconStrip) const;

private:
    const KelControlEventObject& m_entry;
};
