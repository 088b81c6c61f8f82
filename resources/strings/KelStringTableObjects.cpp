// Texts of the Object Registration and change-number dialogs and of the AAC Information dialog.
#include "resources/strings/KelStringChunk.h"

namespace {

// Each row is id, English, Japanese. A placeholder such as %d or %s must match in both texts and
// in the caller's argument, as the formatting is printf-style. Ids 33078 to 33084 are also named
// as constants in KelAacPreview.cpp, so renumber both together.
const KelStringRow kRows[] = {
    {2102, "Bitmap Designation", "ビットマップ指定"},
    {2107, "Image Designation", "イメージ指定"},
    {3829, "The number of object (No.%s) is overlapped.  Can not change. ",
     "オブジェクトの番号 (No.%s) が重複しています。変更できません。"},
    {20000, "Event referring this bitmap (No.%d) exists.  Cannot be deleted. ",
     "このビットマップ (No.%d) を参照するイベントがあります。削除できません。"},
    {20001, "Event referring this image (No.%d) exists.  Cannot be deleted. ",
     "このイメージ (No.%d) を参照するイベントがあります。削除できません。"},
    {25001, "Bitmap registration is already underway.", "ビットマップの登録中です。"},
    {25050, "No more images can be changed.", "これ以上イメージを変更できません。"},
    {33078, "Play Time", "演奏時間"},
    {33079, "Mono/Stereo", "モノラル/ステレオ"},
    {33080, "Sampling Frequensy", "サンプリング周波数"},
    {33081, "Bit Rate", "ビットレート"},
    {33082, "Audio Type", "オーディオの種類"},
    {33083, "Mono", "モノラル"},
    {33084, "Stereo", "ステレオ"},
};

} // namespace

// extern is needed because a const at namespace scope is otherwise private to its file.
extern const KelStringChunk kKelStringsObjects = KelMakeStringChunk(kRows);
