/*
 * Copies a display object's settings to another one record at a time, each read into a local and
 * then set, so the source is left unchanged.
 */
#include "graphics/KelDisplaySettingsCopy.h"

#include "graphics/KelDisplayObject.h"

void KelCopyDisplaySettings(KelDisplayObject& to, const KelDisplayObject& from, bool withWipeSequence)
{
    // The target stays with its own parent; only the time comes from the source.
    to.SetDisplayTime(from.GetDisplayTime(), false, to.GetParent());
    to.SetLifetime(from.GetLifetime());
    KelDisplayRecord display;
    from.GetDisplayRecord(display);
    to.SetDisplayRecord(display);
    KelWipeRecord wipe;
    from.GetWipeRecord(wipe);
    to.SetWipeRecord(wipe);
    if (withWipeSequence) {
        KelWipeSequenceRecord sequence;
        from.GetWipeSequenceRecord(sequence);
        to.SetWipeSequenceRecord(sequence);
    }
    KelFadeRecord fade;
    from.GetFadeRecord(fade);
    to.SetFadeRecord(fade);
    KelMoveRecord move;
    // The record holds its points by value, so the two objects share no entries.
    from.GetMoveRecord(move);
    to.SetMoveRecord(move);
    KelBannerRecord banner;
    from.GetBannerRecord(banner);
    to.SetBannerRecord(banner);
    KelBlinkRecord blink;
    from.GetBlinkRecord(blink);
    to.SetBlinkRecord(blink);
    KelColorBlinkRecord colorBlink;
    from.GetColorBlinkRecord(colorBlink);
    to.SetColorBlinkRecord(colorBlink);
    to.SetParameter(from.GetParameter());
}
