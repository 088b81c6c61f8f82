#pragma once
// What the fuzz targets over document records set up once for the process: messages answered with their
// default button and never shown, and the document content the program registers at start.

#include "FuzzQuietSink.h"

#include "core/KelModelRegistry.h"
#include "core/document/KelDocumentContent.h"

struct FuzzDocumentSetup {
    FuzzDocumentSetup()
    {
        FuzzSilenceMessages();
        KelRegisterDocumentContent(registry);
    }
    KelModelRegistry registry;
    KelModelRegistryScope installed{registry};
};
