// Texts of the graphics track model: control entry kinds and the messages of events and their effects.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {2113, "NOP Event", "NOP イベント"},
    {2114, "Backdrop Color Event", "背景色イベント"},
    {2115, "Reset Origin Event", "原点リセットイベント"},
    {2116, "Offset Origin Event", "原点オフセットイベント"},
    {2117, "User Event", "ユーザーイベント"},
    {25029, "Set entry number of move sequences at 20 or less.",
     "移動シーケンスのエントリ数は 20 以下にしてください。"},
    {25049,
     "There is a problem in the setting of the values for banner.\nValues will be changed to those who can be "
     "accepted by the handset. \n(Banner time = 100)\nPlease confirm the operation by the emulator and correct "
     "the values if necessary because the banner operation will be changed.",
     "バナーの設定値に問題があります。\n端末で受け付けられる値に変更します。\n(バナー時間 = 100)\nバナーの動作が"
     "変わりますので、エミュレータで動作を確認し、必要に応じて値を修正してください。"},
};

} // namespace

extern const KelStringChunk kKelStringsGraphics = KelMakeStringChunk(kRows);
