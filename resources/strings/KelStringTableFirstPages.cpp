// Texts of the first pages of the property sheets (Text, Text Block, Parameter, the pictures) and the
// multi-event Base and Text Block pages: the shared controls' labels under 90100 on, each page's own
// labels under dialog id x 1000 + n, the planes, the width modes and the messages.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {2981, "Plane1", "プレーン1"},
    {2982, "Plane2", "プレーン2"},
    {20100, "Layout size fixed ", "レイアウトサイズ固定"},
    {20101, "Standard width ", "標準幅"},
    {20102, "Layout size subtracted width ", "レイアウトサイズから引く幅"},
    {27004, "Change event attributes from parameter. \nChange OK?",
     "パラメータからイベントの属性を変更します。\n変更してよろしいですか？"},
    {90100, "Parameter", "パラメータ"},
    {90101, "Attribute", "属性"},
    {90102, "Text color", "文字色"},
    {90103, "Background color", "背景色"},
    {90104, "Backdrop color", "背景色"},
    {90105, "Edge color", "縁取り色"},
    {90106, "Transparent", "透過"},
    {90107, "Transparent color", "透過色"},
    {90108, "Time", "時間"},
    {90109, "Display time", "表示時間"},
    {90110, "Lifetime", "表示期間"},
    {90111, "Display", "表示"},
    {90112, "Display plane", "表示プレーン"},
    {90113, "X", "X"},
    {90114, "Y", "Y"},
    {90115, "Font size", "フォントサイズ"},
    {187000, "Text", "テキスト"},
    {187001, "Text", "テキスト"},
    {187002, "Horizontal ", "横書き"},
    {187003, "Vertical ", "縦書き"},
    {2028000, "Base", "基本"},
    {2032000, "Text Block", "テキストブロック"},
    {2032001, "Text block information", "テキストブロック情報"},
    {2032002, "Width", "幅"},
    {2032003, "Spacing", "行間"},
    {2032004, "Block backdrop color", "ブロック背景色"},
    {2045000, "Parameter", "パラメータ"},
    {2045001, "Horizontal", "横書き"},
    {2045002, "Vertical", "縦書き"},
    {2333000, "Text Block", "テキストブロック"},
    {2333001, "Text", "テキスト"},
    {2333002, "Left", "左揃え"},
    {2333003, "Center", "中央揃え"},
    {2333004, "Right", "右揃え"},
    {2333005, "Display", "表示"},
    {2333006, "Width", "幅"},
    {2333007, "Spacing", "行間"},
    {2333008, "Block backdrop color", "ブロック背景色"},
};

} // namespace

extern const KelStringChunk kKelStringsFirstPages = KelMakeStringChunk(kRows);
