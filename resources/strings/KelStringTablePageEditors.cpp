// Texts of the page editors: the context menu of the page views and the Paste With Appointed Form
// dialog.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {2050, "Paste With Appointed Form", "形式を指定して貼り付け"},
    {2051, "Choose appointed form to paste", "貼り付ける形式を選択してください"},
    {240181, "&Add...", "追加(&A)..."},
    {539002, "&Attribute....\tA", "属性(&A)....\tA"},
    {539003, "Move Se&quence", "移動シーケンス(&Q)"},
};

} // namespace

extern const KelStringChunk kKelStringsPageEditors = KelMakeStringChunk(kRows);
