#pragma once
// What the Parameter tab asks of the tab that holds a text block's width, so that its largest font
// size follows the width mode without the two tabs knowing each other's class.

#include "pages/rules/KelTextPageRules.h"

class KelBlockWidthSource {
public:
    virtual KelWidthMode GetWidthMode() const = 0;
    // The width the field shows (its last accepted value while the field is being typed in).
    virtual int GetWidthShown() const = 0;

protected:
    ~KelBlockWidthSource() = default;
};
