// Texts of the terminal information sheet and the terminal list: the sheet's caption, the question
// before a changed terminal is left, and "Set to contents information" with its refusal.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {2111, "Terminal Information", "端末情報"},
    {9027, "Save changes? ", "変更を保存しますか？"},
    {25027, "There are some images which have bigger width or height than Max image size.\nCan not apply.",
     "最大イメージサイズより幅または高さの大きいイメージがあります。\n適用できません。"},
    {27006, "Change contents information from terminal.\nChange OK?", "端末からコンテンツ情報を変更します。\nよろしいですか？"},
};

} // namespace

extern const KelStringChunk kKelStringsTerminalInfo = KelMakeStringChunk(kRows);
