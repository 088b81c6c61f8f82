/*
 * Fills a model registry with what a data root needs to build and read a document. The root's
 * parts, the file format and the accessor come first, then the makers for tracks, blocks and
 * events. Master, audio and AAC tracks get their makers here as lambdas, while the other kinds
 * come from registration functions of their own.
 */
#include "core/document/KelDocumentContent.h"

#include "content/info/KelContentsInfoPart.h"
#include "core/KelModelRegistry.h"
#include "core/KelTrack.h"
#include "core/accessor/KelDataAccessorRegistration.h"
#include "core/document/KelNativeFile.h"
#include "core/document/KelScoreTrackServices.h"
#include "graphics/KelBackdropColorEvent.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelVisibleEventKinds.h"
#include "sound/KelAacTrack.h"
#include "sound/KelAudioEvent.h"
#include "sound/KelAudioTrack.h"
#include "sound/KelMasterTrack.h"
#include "sound/KelScoreEvent.h"
#include "sound/KelSoundParts.h"
#include "sound/score/KelScoreTrack.h"
#include "terminal/config/KelDisplayConfigPart.h"

void KelRegisterDocumentContent(KelModelRegistry& registry)
{
    // Static because the registry is given its address: the object has to outlive this call.
    static const KelNativeFile kNativeFile;
    KelRegisterTerminalConfigParts(registry);
    KelRegisterContentsInfoPart(registry);
    KelRegisterSoundParts(registry);
    registry.SetNativeFileFormat(&kNativeFile);
    KelRegisterDataAccessor(registry);
    KelRegisterScoreTrackService(registry);

    // A maker only constructs the track for the given root and hands over ownership; adding it to
    // the root is a separate step.
    registry.SetTrackMaker(kKelTrackTypeMaster, [](KelDataRoot* root) -> std::unique_ptr<KelTrack> {
        return std::make_unique<KelMasterTrack>(root);
    });
    registry.SetTrackMaker(kKelTrackTypeAudio, [](KelDataRoot* root) -> std::unique_ptr<KelTrack> {
        return std::make_unique<KelAudioTrack>(root);
    });
    registry.SetTrackMaker(kKelTrackTypeAac, [](KelDataRoot* root) -> std::unique_ptr<KelTrack> {
        return std::make_unique<KelAacTrack>(root);
    });
    KelRegisterGraphicsTrackContent(registry);
    KelRegisterBitmapEvents(registry);
    KelRegisterVisibleEventKinds(registry);
    KelRegisterScoreEventMaker(registry);
    KelRegisterScoreTrackMaker(registry);
    KelRegisterAudioEventMaker(registry);
}
