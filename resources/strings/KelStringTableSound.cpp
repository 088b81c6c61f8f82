// Texts of the sound data: audio files that cannot become audio items, the full audio table, and the
// registration dialogs' captions and refusals.
#include "resources/strings/KelStringChunk.h"

namespace {

const KelStringRow kRows[] = {
    {8, "XV Designation", "XV 指定"},
    {15, "Audio Designation", "オーディオ指定"},
    {9, "Failed to open audio file.", "オーディオファイルを開けませんでした。"},
    {10, "Audio file type is not supported.", "このオーディオファイルの形式はサポートされていません。"},
    {20014, "Event referring this XV-Script exists.  Cannot be deleted. ", nullptr},
    {20015, "Event referring this audio file exists.  Cannot be deleted. ", nullptr},
    {25065, "No more audio files can be registered. ", "これ以上オーディオファイルを登録できません。"},
    {25069,
     "The imported QUOR file has an(or some) audio data which is not supported by VOSK. \n The audio data is "
     "deleted.",
     nullptr},
};

} // namespace

extern const KelStringChunk kKelStringsSound = KelMakeStringChunk(kRows);
