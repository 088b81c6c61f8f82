#include "core/document/KelDocumentContent.h"

#include "core/KelTrack.h"
#include "core/KelTrackContentMakers.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelVisibleEventKinds.h"
#include "sound/KelAudioEvent.h"
#include "sound/KelAudioTrack.h"
#include "sound/KelMasterTrack.h"
#include "sound/KelScoreEvent.h"

void KelRegisterDocumentContent()
{
    KelSetTrackMaker(kKelTrackTypeMaster, [](KelDataRoot* root) -> std::unique_ptr<KelTrack> {
        return std::make_unique<KelMasterTrack>(root);
    });
    KelSetTrackMaker(kKelTrackTypeAudio, [](KelDataRoot* root) -> std::unique_ptr<KelTrack> {
        return std::make_unique<KelAudioTrack>(root);
    });
    KelRegisterGraphicsTrackContent();
    KelRegisterBitmapEvents();
    KelRegisterVisibleEventKinds();
    KelRegisterScoreEventMaker();
    KelRegisterAudioEventMaker();
}
