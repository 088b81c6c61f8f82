#pragma once
// What an editor needs of the data object it holds: the busy count, raised while the editor lives.

class KelBusyObject {
public:
    virtual ~KelBusyObject() = default;
    // Each returns the new count.
    virtual long AddBusy() = 0;
    virtual long ReleaseBusy() = 0;
};
