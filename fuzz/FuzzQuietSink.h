#pragma once
// Messages answered with their default button and never shown: a fuzz target's readers report thousands.

#include "resources/strings/KelMessages.h"

class FuzzQuietSink : public KelMessageSink {
public:
    int Show(const KelMessage& message) override { return KelDefaultAnswer(message.buttons); }
};

// Installs the quiet sink once for the process.
inline void FuzzSilenceMessages()
{
    static FuzzQuietSink sink;
    KelInstallMessageSink(&sink);
}
