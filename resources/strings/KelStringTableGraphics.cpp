// Texts of the graphics track model: control entry kinds and the messages of events and their effects.
#include "resources/strings/KelStringChunk.h"

namespace {

// Only 25090 takes an argument, one int: with 3 it begins "3 paragraphs of the text file". The
// other figures are fixed text: 128 and 64 characters in 20002, 20 entries in 25029, banner time
// 100 in 25049. If such a limit changes in the code, both languages must be edited here by hand.
// Ids 2113 to 2117 sit between event names kept in the graphics track table, which has 2112 and
// 2118, so check both tables before taking a new id nearby; KelDuplicateStringIds reports a clash.
const KelStringRow kRows[] = {
    {19, "Can not output \"User Font\" into Event Csv File.",
     "ユーザーフォントはイベント CSV ファイルに出力できません。"},
    {2113, "NOP Event", "NOP イベント"},
    {2114, "Backdrop Color Event", "背景色イベント"},
    {2115, "Reset Origin Event", "原点リセットイベント"},
    {2116, "Offset Origin Event", "原点オフセットイベント"},
    {2117, "User Event", "ユーザーイベント"},
    {9005, "Paste color attribute", "色属性を貼り付け"},
    {9006, "Paste event with image or bitmap", "イメージ・ビットマップ付きでイベントを貼り付け"},
    {9007, "Paste event", "イベントを貼り付け"},
    {9008, "Paste block with image and bitmap", "イメージ・ビットマップ付きでブロックを貼り付け"},
    {9009, "Paste block", "ブロックを貼り付け"},
    {9010, "Paste color attribute to all events in block", "ブロック内の全イベントに色属性を貼り付け"},
    {20002, "Text is too long.  It should be within 128 by half witdh (or 64 by full width) characters. ",
     "テキストが長すぎます。半角 128 文字（全角 64 文字）以内にしてください。"},
    {25021, "Image registration is underway. ", "イメージの登録中です。"},
    {25029, "Set entry number of move sequences at 20 or less.",
     "移動シーケンスのエントリ数は 20 以下にしてください。"},
    {25031, "No more images can be registered. ", "これ以上イメージを登録できません。"},
    {25046, "Multiple Events", "複数イベント"},
    {25049,
     "There is a problem in the setting of the values for banner.\nValues will be changed to those who can be "
     "accepted by the handset. \n(Banner time = 100)\nPlease confirm the operation by the emulator and correct "
     "the values if necessary because the banner operation will be changed.",
     "バナーの設定値に問題があります。\n端末で受け付けられる値に変更します。\n(バナー時間 = 100)\nバナーの動作が"
     "変わりますので、エミュレータで動作を確認し、必要に応じて値を修正してください。"},
    {25051, "No more bitmaps can be registered. ", "これ以上ビットマップを登録できません。"},
    {25058, "No more XV-Script files can be registered. ", "これ以上 XV-Script ファイルを登録できません。"},
    {25060, "Can not export event text file.", "イベントテキストファイルをエクスポートできません。"},
    {25061, "The designate CSV file or directory already exists.\n - Replace existing file?",
     "指定した CSV ファイルまたはディレクトリは既に存在します。\n - 既存のファイルを置き換えますか?"},
    {25063, "There are no object files indicated by event.\n  Select file.",
     "イベントが示すオブジェクトファイルがありません。\n  ファイルを選択してください。"},
    {25070, "Object number or file name of event is missing.\n  Select file.",
     "イベントのオブジェクト番号またはファイル名がありません。\n  ファイルを選択してください。"},
    {25090,
     "%d paragraphs of the text file would end after the last time of the graphics track and were left "
     "out.",
     "テキストファイルの %d 個の段落はグラフィックストラックの最終時刻を超えるため取り込みませんでした。"},
};

} // namespace

// Both the rows and this chunk are constant-initialized, because the helper is constexpr and the
// rows hold only numbers and literals. They are therefore ready before any dynamic initializer in
// the program runs.
extern const KelStringChunk kKelStringsGraphics = KelMakeStringChunk(kRows);
