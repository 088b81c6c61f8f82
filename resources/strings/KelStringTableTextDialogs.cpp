// Texts of the Text Split and Text Merge dialogs, under dialog id x 1000 + n.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {177000, "Text Split", "テキスト分割"},
    {177001, "Set cursor at the position to be split.", "分割する位置にカーソルを置いてください。"},
    {178000, "Text Merge", "テキスト結合"},
    {178001, "Select texts to merge", "結合するテキストを選択してください"},
    {178002, "Text", "テキスト"},
};

} // namespace

extern const KelStringChunk kKelStringsTextDialogs = KelMakeStringChunk(kRows);
