#pragma once
// Where the model sends what only the program around it can do: messages to the user, the program's
// windows (KelProgramSink), the dialogs that edit graphics data, the rows of the graphics track view a
// drop goes to, the notice of a busy count that changed, and the clipboard. The GUI fills them in at
// start; without a sink nothing is shown and every request answers as a Cancel would (messages go to
// standard error).

class KelBusyNoticeSink;
class KelDropRowSink;
class KelGraphicsEditSink;
class KelMessageSink;
class KelModelClipboard;
class KelProgramSink;

struct KelModelSinks {
    KelMessageSink* messages = nullptr;
    KelGraphicsEditSink* graphicsEdit = nullptr;
    KelDropRowSink* dropRow = nullptr;
    KelBusyNoticeSink* busyNotice = nullptr;
    KelModelClipboard* clipboard = nullptr;
    KelProgramSink* program = nullptr;
};
