// Texts of the Generate road: the checks' report lines, the Generate dialogs' questions and the rows of
// the KEL File Information window.
#include "resources/strings/KelStringChunk.h"

namespace {

// Rows 16, 9026 and 20118 take one int and 33055 takes two, width before height:
// KelFormatString(33055, 120, 130) gives "Width 120, Height 130". Variadic arguments are not
// converted to fit the pattern, so a std::size_t must be cast to int first, and a translation must
// keep the number and order of the conversions. The %1 in 25056 is no printf conversion: read that
// row with KelLoadString and replace the mark, rather than passing it to KelFormatString. Row
// 20110 ends in a line break of its own, unlike its neighbours.
const KelStringRow kRows[] = {
    {5,
     "The imported QUOR file is compressed.\n  When QUOR is generated, the QUOR file size is increasing because its "
     "compression is developed.",
     "インポートした QUOR ファイルは圧縮されています。\n  QUOR を生成すると、圧縮が展開されるため QUOR "
     "ファイルのサイズが大きくなります。"},
    {16, "Number of overlapped Audio data exceeds %d. \nCan not generate QUOR.",
     "重なっているオーディオデータの数が %d を超えています。 \nQUOR を生成できません。"},
    {9026, "QUOR file of %d byte will be generated.", "%d バイトの QUOR ファイルを生成します。"},
    {20103, "There is no information in graphics track.\nQUOR cannot be generated.",
     "グラフィックストラックに情報がありません。\nQUOR を生成できません。"},
    {20105, "There is no information in Profile Data Chunk.\nQUOR cannot be generated.",
     "プロファイルデータチャンクに情報がありません。\nQUOR を生成できません。"},
    {20106, "There is font size designation of the event.", "イベントにフォントサイズの指定があります。"},
    {20107, "There is no font size designation of the event.", "イベントにフォントサイズの指定はありません。"},
    {20108, "There is unsupported contents type.\nQUOR cannot be generated. ",
     "サポートされていないコンテンツタイプです。\nQUOR を生成できません。 "},
    {20109, "There is no information to generate QUOR.\nQUOR cannot be generated.",
     "QUOR を生成する情報がありません。\nQUOR を生成できません。"},
    {20110, "There are no Note Events.\n  Score Track is deleted.\n",
     "ノートイベントがありません。\n  スコアトラックは削除されます。\n"},
    {20115, "Play time is too short.\nQUOR cannot be generated.", "再生時間が短すぎます。\nQUOR を生成できません。"},
    {20118, "The total size of audio data is out of %d(Kbyte/sec). \nCan not generate QUOR.",
     "オーディオデータの合計サイズが %d(Kbyte/sec) を超えています。 \nQUOR を生成できません。"},
    {20120, "Illegal QUOR format.\nQUOR cannot be generated.", "不正な QUOR 形式です。\nQUOR を生成できません。"},
    {25024, "There are unsupported image data. \nQUOR cannot be generated.",
     "サポートされていない画像データがあります。 \nQUOR を生成できません。"},
    {25056, "%1 already exists.\nDo you want to replace it?", "%1 は既に存在します。\n置き換えますか?"},
    {25057, "Save As", "名前を付けて保存"},
    {25068, "As board is not found.\nQUOR cannot be generated.", "ボードが見つかりません。\nQUOR を生成できません。"},
    {33051, "Exist", "あり"},
    {33052, "Not Exist", "なし"},
    {33053, "Version", "バージョン"},
    {33054, "Output time error of QUOR file", "QUOR ファイルの出力時間エラー"},
    {33055, "Width %d, Height %d", "幅 %d, 高さ %d"},
    {33056, "File output RS tag", "ファイル出力 RS タグ"},
    {33057, "Import QUOR file", "インポート QUOR ファイル"},
    {33069, "Screen rendering size", "画面描画サイズ"},
    {33070, "Contents information", "コンテンツ情報"},
    {33071, "Song title", "曲名"},
    {33075, "Import AAC file", "インポート AAC ファイル"},
};

} // namespace

// The chunk holds a pointer to kRows and a count, not a copy. SortedRows later copies the rows,
// but their text pointers still lead to the literals above, so loading a string allocates nothing
// for its text.
extern const KelStringChunk kKelStringsGenerate = KelMakeStringChunk(kRows);
