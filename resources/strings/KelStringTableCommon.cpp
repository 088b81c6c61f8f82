// Messages shared by the whole program: file and memory failures.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {25010, "Can not open event text file.\n - Illegal file format.",
     "イベントテキストファイルを開けません。\n - 不正なファイル形式です。"},
    {25015, "This version of the KEL file is unreadable with this application.",
     "このバージョンの KEL ファイルはこのアプリケーションでは読めません。"},
    {25028, "Memory insufficient.  Cannot continue.", "メモリが不足しています。続行できません。"},
    {57344, "VOSK", "VOSK"},
};

} // namespace

extern const KelStringChunk kKelStringsCommon = KelMakeStringChunk(kRows);
