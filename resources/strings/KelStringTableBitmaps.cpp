// Texts of registered bitmaps and of the bitmap, bitmap tile and bitmap text events.
#include "resources/strings/KelStringChunk.h"

namespace {

// Row 61704 takes one C string through KelFormatString, and both languages must keep that same %s.
// The pieces of 25025 are joined with no separator, so their trailing spaces count.
const KelStringRow kRows[] = {
    {25006, "Compression bitmap is not supported. ", "圧縮ビットマップはサポートしていません。"},
    {25018, "Graphics error occurred.  Cannot continue. ",
     "グラフィックエラーが発生しました。続行できません。"},
    {25025,
     "This file is not black and white bitmap. \n Replace with black and white bitmap by graphic tool such "
     "as "
     "Paint. ",
     "このファイルは白黒ビットマップではありません。\n ペイントなどのグラフィックツールで白黒ビットマップに"
     "変換してください。"},
    {25026, "This is not a windows bitmap file.", "Windows ビットマップファイルではありません。"},
    {27003, "Bitmap data type is incorrect.", "ビットマップデータの種類が正しくありません。"},
    {61704, "An error occurred while writing %s.", "%s の書き込み中にエラーが発生しました。"},
};

} // namespace

// Without extern, a const at namespace scope would be local to this file.
extern const KelStringChunk kKelStringsBitmaps = KelMakeStringChunk(kRows);
