#pragma once
// How the pane learns the size of a text in one of its two fonts. The window side measures with the
// real fonts; tests give fixed metrics so that layout is the same on every machine.

#include <string>

struct KelTextExtent {
    int width = 0;
    int height = 0;
};

class KelPaneTextMeasure {
public:
    static constexpr int kSmallFont = 10; // block headers
    static constexpr int kLargeFont = 12; // event labels

    virtual ~KelPaneTextMeasure() = default;
    // `text` is in the document's code page, as the block and event keep it.
    virtual KelTextExtent Measure(const std::string& text, int fontHeight) const = 0;
};
