// Texts of the document and its native file: the busy-editor refusal, the "Ver.2" limit, the play
// information notes of the reader, and our own messages for dropped tracks and failed saves.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {20005, "Editing is underway.  Close all dialog boxes in advance. ",
     "編集中です。先にすべてのダイアログボックスを閉じてください。"},
    {20121,
     "There are more than %d images and bitmaps referred to from events.\nCan not save KEL file for "
     "VOSK-TQ2-QUOR.",
     "イベントから参照されているイメージとビットマップが %d 個を超えています。\nVOSK-TQ2-QUOR 用の KEL "
     "ファイルを保存できません。"},
    {25048, "Can not save file.", "ファイルを保存できません。"},
    {25053, "The data of a different version is contained.  Play information is deleted.",
     "異なるバージョンのデータが含まれています。演奏情報を削除します。"},
    {25054, "Play information is deleted.", "演奏情報を削除します。"},
    {25201,
     "%d track(s) of this file could not be kept: their track numbers were used by another track or "
     "cannot be given to such a track.",
     "このファイルの %d 個のトラックは保持できませんでした。トラック番号が他のトラックと重複しているか、"
     "割り当てられません。"},
    {25202, "The file could not be saved:\n%s\nThe previous file has been kept as it was.",
     "ファイルを保存できませんでした:\n%s\n元のファイルはそのまま残っています。"},
    {25204, "VOSK Files (*.kel)", "VOSK ファイル (*.kel)"},
    {25205, "VOSK Ver.2 Files (*.kel)", "VOSK Ver.2 ファイル (*.kel)"},
};

} // namespace

extern const KelStringChunk kKelStringsDocFile = KelMakeStringChunk(kRows);
