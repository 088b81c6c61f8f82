#pragma once
// What the fuzz targets over document records set up once for the process: messages answered with their
// default button and never shown, and the document content the program registers at start.

#include "core/KelModelRegistry.h"
#include "core/document/KelDocumentContent.h"
#include "resources/strings/KelMessages.h"

class FuzzQuietSink : public KelMessageSink {
public:
    int Show(const KelMessage& message) override { return KelDefaultAnswer(message.buttons); }
};

struct FuzzDocumentSetup {
    FuzzDocumentSetup()
    {
        KelSetMessageSink(&quiet);
        KelRegisterDocumentContent(registry);
    }
    FuzzQuietSink quiet;
    KelModelRegistry registry;
    KelModelRegistryScope installed{registry};
};
