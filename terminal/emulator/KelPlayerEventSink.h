#pragma once
// Where the player hands the library's play events (event 2: the end of play). The main frame's monitor
// thread implements it; the call comes on the library's thread and must only queue the event.

class KelPlayerEventSink {
public:
    virtual ~KelPlayerEventSink() = default;
    virtual void OnPlayerEvent(int event, int data) = 0;
};
