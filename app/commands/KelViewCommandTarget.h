#pragma once
// What a view's own commands act on: the view answers whether each of its commands is enabled and
// checked, and runs it. The main frame hands out the view that holds them; their rows in the command
// table are grey while there is none.

class KelViewCommandTarget {
public:
    virtual ~KelViewCommandTarget() = default;
    virtual bool IsViewCommandEnabled(int commandId) const = 0;
    virtual bool IsViewCommandChecked(int commandId) const = 0;
    virtual void RunViewCommand(int commandId) = 0;
};
