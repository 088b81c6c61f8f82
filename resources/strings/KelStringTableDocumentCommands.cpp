// Texts of the document commands: the referred-image limits, registering files, dropped files.
#include "resources/strings/KelStringChunk.h"

namespace {

// The Japanese column is null in all these rows, so KelLoadString returns the English text under
// either language until a translation is filled in. Rows 20012 and 20114 each take one int, the
// image limit; the first announces that generation goes on as TQ-7, the second that it is refused,
// so they are not interchangeable.
const KelStringRow kRows[] = {
    {7, "There is no empty channel.\n Can not create new audio event.", nullptr},
    {17, "There is no empty channel.\n Can not create new XV event.", nullptr},
    {18, "Can not edit score track.\n The score track might not be neither QUOR/ZU-5 or QUOR/TQ-7.", nullptr},
    {20012,
     "There are more than %d images and bitmaps referred to from events.\nQUOR will be generated as TQ-7.",
     nullptr},
    {20114, "There are more than %d images and bitmaps referred to from events.\nQUOR cannot be generated.",
     nullptr},
    {40356,
     "It is supporting from 3.5x version. \nA JPEG format may have the model which is not supported with a "
     "move terminal (option-treatment). \nPlease use after confirming whether the move terminal side is "
     "supporting the JPEG format for JPEG before use. ",
     nullptr},
    {40358,
     "This PNG picture is not a 8 bit(s) and color type 3 thing. \n\t- There may be a terminal which is not "
     "supported. \n\t -Please be sure to check the support situation of a terminal before using this "
     "picture. ",
     nullptr},
};

} // namespace

// The row count is deduced from the array, seven here, so adding a row needs no change on this
// line.
extern const KelStringChunk kKelStringsDocumentCommands = KelMakeStringChunk(kRows);
