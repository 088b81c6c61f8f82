#pragma once
// What the event accessor reads of the event kinds that carry settings of their own beside the display
// object's: the rectangle's fill colour and the text block's background colour (the kind colour), and
// the text of the text kinds. Those classes implement it; every other kind has none.

#include "core/KelColor.h"

#include <string>

class KelKindColorHolder {
public:
    virtual ~KelKindColorHolder() = default;
    virtual KelColor GetKindColor() const = 0;
    // Recorded and announced like every setter of the event.
    virtual void SetKindColor(const KelColor& color) = 0;
};

class KelEventTextHolder {
public:
    virtual ~KelEventTextHolder() = default;
    // The event's text in the edition's code page.
    virtual const std::string& GetEventText() const = 0;
};
