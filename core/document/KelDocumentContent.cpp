#include "core/document/KelDocumentContent.h"

#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelVisibleEventKinds.h"
#include "sound/KelAudioEvent.h"
#include "sound/KelScoreEvent.h"

void KelRegisterDocumentContent()
{
    KelRegisterGraphicsTrackContent();
    KelRegisterBitmapEvents();
    KelRegisterVisibleEventKinds();
    KelRegisterScoreEventMaker();
    KelRegisterAudioEventMaker();
}
