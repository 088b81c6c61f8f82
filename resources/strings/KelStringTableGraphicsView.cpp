// Texts of the graphics track view's commands (prompts under the command id, menu texts at 200000 plus
// the id, the captions of their popups), its question and warnings, and the Timebase warning of the
// Graphics Track Information dialog.
#include "resources/strings/KelStringChunk.h"

namespace {

// A command's two rows are found by adding 200000: 32826 is the prompt of Graphics Track
// Information and 232826 its menu text. Not every id has a partner: 32906 has only a prompt here,
// and 40300 is a question, not a command prompt. Most prompts are a sentence, a line break and a
// short title, so the break must survive translation. In menu texts & marks the access key, which
// the Japanese usually puts in brackets, as in (&C). Row 20009 takes one int, the maximum in
// milliseconds.
const KelStringRow kRows[] = {
    {20009,
     "Timebase is changed. \nIf lifetime or wipe time of event is beyond the maximum value (%d millisecond), "
     "it "
     "is cut to the maximum value. and display time of events and blocks is rounded down by time base.  ",
     "タイムベースが変更されました。\nイベントのライフタイムまたはワイプタイムが最大値 (%d ミリ秒) "
     "を超える場合は最大値に切り詰められ、イベントとブロックの表示時間はタイムベースで切り捨てられます。"},
    {25064, "The selected event doesn't exist. \nCan not save.",
     "選択したイベントがありません。\n保存できません。"},
    {32826, "Refer and change graphics track information. \nGraphics Track Information",
     "グラフィックトラック情報を参照・変更します。\nグラフィックトラック情報"},
    {32868, "Change a name of the selected block.\nChange Block Name",
     "選択したブロックの名前を変更します。\nブロック名変更"},
    {32903, "Edit the selected block. ", "選択したブロックを編集します。"},
    {32906, "Edit graphics block. \nGraphics Block Edit",
     "グラフィックブロックを編集します。\nグラフィックブロック編集"},
    {32982, "Merge the selected block with other block. \nMerge Block",
     "選択したブロックを他のブロックと結合します。\nブロック結合"},
    {32983, "Split the selected block and create two new blocks. \nSplit Block",
     "選択したブロックを分割して 2 つの新しいブロックを作成します。\nブロック分割"},
    {32993, "Export the selected events to event file. \nEvent File ",
     "選択したイベントをイベントファイルに書き出します。\nイベントファイル"},
    {32994, "To the selected blocks or events, import events from event file. \nEvent File",
     "選択したブロックまたはイベントに、イベントファイルからイベントを読み込みます。\nイベントファイル"},
    {32995, "Paste text data from clipboard. \nPaste Text",
     "クリップボードのテキストを貼り付けます。\nテキスト貼り付け"},
    {40179, "Modify move sequence. \nModify Move Sequence ",
     "移動シーケンスを変更します。\n移動シーケンス変更"},
    {40284, "Make move sequence synchronized with dragging.\nSynchronize With Drag",
     "移動シーケンスをドラッグに連動させます。\nドラッグに連動"},
    {40290, "Appoint a form and paste clipboard data.\nPaste With Appointed Form",
     "形式を指定してクリップボードのデータを貼り付けます。\n形式を指定して貼り付け"},
    {40300, "Delete backdrop color. \nDelete OK?", "背景色を削除します。\n削除してよろしいですか?"},
    {40310, "Add backdrop color. \nBackdrop Color", "背景色を追加します。\n背景色"},
    {40311, "Modify backdrop color. \nBackdrop color.", "背景色を変更します。\n背景色"},
    {40312, "Delete backdrop color. \nBackdrop Color", "背景色を削除します。\n背景色"},
    {40387, "Export the selected events to CSV file.\nCSV File",
     "選択したイベントを CSV ファイルに書き出します。\nCSV ファイル"},
    {40388, "Show event select dialog.\nCSV File (Event Select)",
     "イベント選択ダイアログを表示します。\nCSV ファイル (イベント選択)"},
    {40389, "To the selected blocks or events, import events from CSV file.\nCSV File",
     "選択したブロックまたはイベントに、CSV ファイルからイベントを読み込みます。\nCSV ファイル"},
    {40390, "Import events from CSV file and create new blocks.\nCSV File (Create Block)",
     "CSV ファイルからイベントを読み込み、新しいブロックを作成します。\nCSV ファイル (ブロック作成)"},
    {199030, "Backdrop &Color", "背景色(&C)"},
    {199031, "Event &Save", "イベント保存(&S)"},
    {199032, "Event &Load", "イベント読み込み(&L)"},
    {199033, "Move Se&quence", "移動シーケンス(&Q)"},
    {232826, "&Graphics Track Information...", "グラフィックトラック情報(&G)..."},
    {232868, "Change Block &Name...", "ブロック名変更(&N)..."},
    {232903, "&Edit Block...", "ブロック編集(&E)..."},
    {232982, "&Merge Blocks...", "ブロック結合(&M)..."},
    {232983, "&Split Block...", "ブロック分割(&S)..."},
    {232993, "&Evt File...", "&Evt ファイル..."},
    {232994, "&Evt File...", "&Evt ファイル..."},
    {232995, "Paste &Text", "テキスト貼り付け(&T)"},
    {240179, "&Modify...", "変更(&M)..."},
    {240284, "Synchronize With Drag", "ドラッグに同期"},
    {240290, "Paste &Special...", "形式を選択して貼り付け(&S)..."},
    {240310, "&Add...", "追加(&A)..."},
    {240311, "&Modify...", "変更(&M)..."},
    {240312, "&Delete...", "削除(&D)..."},
    {240387, "&Csv File...", "&Csv ファイル..."},
    {240388, "Csv File (Event &Select)...", "Csv ファイル (イベント選択)(&S)..."},
    {240389, "&Csv File...", "&Csv ファイル..."},
    {240390, "Csv File (Create &Block)...", "Csv ファイル (ブロック作成)(&B)..."},
};

} // namespace

// A new command usually means two insertions above, each at its place in id order: prompt 32996
// would follow 32995, while its menu text 232996 would go between 232995 and 240179. Menu texts
// repeat, such as "&Modify..." under 240179 and 240311, so a command must be identified by id and
// never by its caption. The popup captions 199030 to 199033 are outside the 200000 scheme and
// share their neighbourhood with 199100 of the frame commands table, so a new caption id must
// avoid that one too.
extern const KelStringChunk kKelStringsGraphicsView = KelMakeStringChunk(kRows);
