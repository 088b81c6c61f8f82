#pragma once
// Every change of a data object's busy count tells the main window, which greys or enables its Close
// command while anything is held by an editor. The GUI puts the sink into the model registry at start (it
// posts the private message kKelMessageBusyChanged to the main window); without a sink the notice goes
// nowhere.
// Busy counts change on editor threads too, so the sink must only post, never touch a window.

constexpr int kKelMessageBusyChanged = 100; // offset from the first private window message

class KelBusyNoticeSink {
public:
    virtual ~KelBusyNoticeSink() = default;
    virtual void PostBusyChanged() = 0;
};

// Tells the installed registry's sink.
void KelPostBusyChanged();
