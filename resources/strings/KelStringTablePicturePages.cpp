// Texts of the picture pages (Bitmap, Bitmap Tile, Image, Image Tile, Rectangle and Bitmap Text, for one
// event and for several): each page's tab and labels under dialog id x 1000 + n, and their messages.
#include "resources/strings/KelStringChunk.h"

namespace {

// Captions follow the id scheme: 203002 is text 2 of dialog 203, and 2031002 is the same label in
// dialog 2031. Equal texts still need a row per id, since lookup goes by id; a new wording for the
// Rectangle, Bitmap, Image or tile pages must be made in both of their groups. The two Bitmap Text
// groups differ: 4128001 is Text but 4130001 is Font, so n cannot be carried from one to the
// other. The limit of 20 in message 20006 is plain text in both languages, not a placeholder.
const KelStringRow kRows[] = {
    {20006, "Number of text is too much.  It should be within 20 characters.",
     "文字数が多すぎます。20文字以内にしてください。"},
    {20011, "Text is too long.  It should be lesser or font size should be smaller. ",
     "テキストが長すぎます。文字を減らすかフォントサイズを小さくしてください。"},
    {20013, "Text is too long.  Font size should be smaller. ",
     "テキストが長すぎます。フォントサイズを小さくしてください。"},
    {25000, "This bitmap is already deleted. ", "このビットマップは既に削除されています。"},
    {25019, "This image is already deleted. ", "このイメージは既に削除されています。"},
    {196000, "Image", "イメージ"},
    {196001, "Image", "イメージ"},
    {196002, "Designation >>", "指定 >>"},
    {203000, "Rectangle", "矩形"},
    {203001, "Size", "サイズ"},
    {203002, "Width", "幅"},
    {203003, "Height", "高さ"},
    {203004, "Color", "色"},
    {212000, "Bitmap", "ビットマップ"},
    {212001, "Bitmap", "ビットマップ"},
    {212002, "Designation >>", "指定 >>"},
    {213000, "Image Tile", "イメージタイル"},
    {213001, "Image", "イメージ"},
    {213002, "Designation >>", "指定 >>"},
    {227000, "Bitmap Tile", "ビットマップタイル"},
    {227001, "Bitmap", "ビットマップ"},
    {227002, "Designation >>", "指定 >>"},
    {2031000, "Rectangle", "矩形"},
    {2031001, "Size", "サイズ"},
    {2031002, "Width", "幅"},
    {2031003, "Height", "高さ"},
    {2031004, "Color", "色"},
    {2040000, "Bitmap", "ビットマップ"},
    {2040001, "Bitmap", "ビットマップ"},
    {2040002, "Designation >>", "指定 >>"},
    {2041000, "Bitmap Tile", "ビットマップタイル"},
    {2041001, "Bitmap", "ビットマップ"},
    {2041002, "Designation >>", "指定 >>"},
    {2042000, "Image", "イメージ"},
    {2042001, "Image", "イメージ"},
    {2042002, "Designation >>", "指定 >>"},
    {2043000, "Image Tile", "イメージタイル"},
    {2043001, "Image", "イメージ"},
    {2043002, "Designation >>", "指定 >>"},
    {4128000, "Bitmap Text", "ビットマップテキスト"},
    {4128001, "Text", "テキスト"},
    {4128002, "Font", "フォント"},
    {4128003, "Bold", "太字"},
    {4128004, "Italic", "斜体"},
    {4130000, "Bitmap Text", "ビットマップテキスト"},
    {4130001, "Font", "フォント"},
    {4130002, "Font", "フォント"},
    {4130003, "Bold", "太字"},
    {4130004, "Italic", "斜体"},
};

} // namespace

// The rows are private to this file; extern gives the chunk external linkage, so that
// KelStringTable.cpp can list it.
extern const KelStringChunk kKelStringsPicturePages = KelMakeStringChunk(kRows);
