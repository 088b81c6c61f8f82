#pragma once
// What the Object Registration dialog does, without its window: the rows of working copies of the
// track's registered images and bitmaps, the object numbers they hold or reserve, registering,
// replacing, deleting and renumbering rows, the sort keys of the object list, placing rows on the page
// as events, and OK's commit (objects back into the track, events carried along to their object's new
// number) or Cancel's undoing of the drops. The track's own lists stay untouched until Commit.

#include "core/KelPixelCanvas.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelImageData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class KelGraphicsBlock;
class KelGraphicsTrack;

// One row of the object list: the dialog's own copy of an image or a bitmap.
struct KelObjectRow {
    static constexpr int kImage = 1;
    static constexpr int kBitmap = 2;

    int kind = kImage;
    std::unique_ptr<KelImageData> image;
    std::unique_ptr<KelBitmapData> bitmap;
    bool referred = false;
    bool isNew = false;
    // The number the object had when the row was made; renumbering leaves it.
    std::int32_t entryNumber = -1;

    std::int32_t GetNumber() const;
    void SetNumber(std::int32_t number);
    KelRect GetRect() const;
    // The file bytes of an image, the data bytes of a bitmap.
    std::int32_t GetLength() const;
    // The stored name followed by the type's extension (none for an empty name or an unknown type).
    std::string GetDisplayName() const;
    // "PNG", "GIF", "JPEG" or "BMP"; empty for an image of another type.
    std::string GetTypeText() const;
    // 1 PNG, 2 GIF, 3 JPEG for images, 4 for bitmaps.
    std::int32_t GetSortType() const;
    // The row's text block: number, name, type, length and size on five lines.
    std::string GetText() const;
};

// Sort keys of the object list: the key modulo 100 picks the value, 100 and more sort descending.
namespace KelObjectSortKey {
constexpr int kReferred = 0;
constexpr int kType = 1;
constexpr int kNumber = 2;
constexpr int kLength = 3;
constexpr int kWidth = 4;
constexpr int kHeight = 5;
constexpr int kName = 6;
constexpr int kDescending = 100;
} // namespace KelObjectSortKey

// What OK did to the number of an object the track had before the dialog: the number it has now, or -1
// when the object was deleted. A window that held the old number follows it as the events did.
struct KelObjectRenumbering {
    int kind = KelObjectRow::kImage;
    std::int32_t oldNumber = -1;
    std::int32_t newNumber = -1;
    bool operator==(const KelObjectRenumbering&) const = default;
};

// Negative, 0 or positive as a sorts before, with or after b.
int KelCompareObjectRows(const KelObjectRow& a, const KelObjectRow& b, int key);

// The two sort cycles of the list's headers.
class KelObjectSortCycle {
public:
    static constexpr int kInformationSteps = 12;

    // Steps the cycle of the column and answers the key to sort by.
    int Click(int column);
    // The header image of a column: 1 or 2 for the icon column's states, 3 to 14 for the information
    // column's, 0 otherwise.
    int HeaderImage(int column) const;
    int GetIconState() const { return m_iconState; }
    int GetInformationState() const { return m_informationState; }
    void Reset() { m_iconState = m_informationState = -1; }

private:
    int m_iconState = -1;
    int m_informationState = -1;
};

// Converts a display point to the coordinates that put an object's top-left corner there, in the
// coordinate systems of the parameter set and the document's origin designation.
KelPoint KelConvertDropPoint(const KelGraphicsTrack* track, int x, int y, const KelRect& objectRect,
                             std::uint8_t parameter);

class KelObjectRegistration {
public:
    static constexpr int kModeRegistration = 0;
    static constexpr int kModeImageDesignation = 1;
    static constexpr int kModeBitmapDesignation = 2;
    static constexpr std::uint8_t kDropParameter = 64;

    KelObjectRegistration(KelGraphicsTrack* track, int mode, int editionCode);
    ~KelObjectRegistration();
    KelObjectRegistration(const KelObjectRegistration&) = delete;
    KelObjectRegistration& operator=(const KelObjectRegistration&) = delete;

    // Rows for the track's images, then its bitmaps, in list order; marks their numbers used and sets
    // the track's running flag. False when a copy could not be made (the rows before it stay).
    bool Load();

    KelGraphicsTrack* GetTrack() const { return m_track; }
    int GetMode() const { return m_mode; }
    int GetEditionCode() const { return m_editionCode; }
    const std::vector<std::unique_ptr<KelObjectRow>>& GetRows() const { return m_rows; }
    KelObjectRow* GetRow(std::size_t index) const;
    int FindRowByNumber(std::int32_t number) const;
    void SortRows(int key);
    // Moves a row to another index (the list's own order).
    void MoveRow(std::size_t from, std::size_t to);

    bool IsNumberReferred(std::int32_t number) const;
    // The first number neither used nor reserved by a new row, marked used; -1 when none is left.
    int NextFreeNumber();
    void ReleaseNumber(int number);
    bool IsNumberUsed(int number) const;
    bool AllNumbersUsed() const;

    // Number -1 takes the next free number. Every failure shows its message and releases the number.
    bool RegisterImageFile(const std::string& path, int number);
    bool RegisterBitmapFile(const std::string& path, int number);
    // Registers the files in order, with the edition's JPEG and PNG warnings once each; the first
    // failure ends the batch. Answers the number of rows added.
    int RegisterFiles(const std::vector<std::string>& paths);
    // A new object of the row's number from the file takes the row's place; false keeps the old one.
    bool ReplaceRow(std::size_t index, const std::string& path);
    // Removes the rows that no event refers to (in descending index order they go); a referred row
    // shows 20001 or 20000 with its number and stays. Answers the number removed.
    int DeleteRows(std::vector<std::size_t> indexes);
    // Numbers 0, 1, 2... from the top; entry numbers stay.
    void SortNumbers();
    // For each row from the top the first pair of its current number gives the new one; the pair is
    // then used up. The used numbers are rebuilt from the rows.
    void ApplyNumberPairs(std::vector<std::string> oldNumbers, std::vector<std::string> newNumbers);
    void RebuildUsedNumbers();

    // One image or bitmap event per row at the time (rounded down to the time base), its top-left
    // corner at the display point; a block is made when none holds the time. Answers the events made.
    int DropRows(const std::vector<std::size_t>& indexes, KelPoint displayPoint, std::uint32_t time);
    const std::vector<KelGraphicsBlock*>& GetCreatedBlocks() const { return m_createdBlocks; }

    // OK: the rows become the track's objects in list order and every event follows its object; the
    // edit history is cleared. The designated object is the track's object of the given kind and number.
    void Commit();
    // After Commit: one record per object the track had before, in the track's old order.
    const std::vector<KelObjectRenumbering>& GetRenumbering() const { return m_renumbering; }
    // Cancel: the dropped events go, and the blocks the drops made when empty.
    void Cancel();
    // Clears the track's running flag (the dialog has closed).
    void Finish();

private:
    bool AppendRow(std::unique_ptr<KelObjectRow> row);
    bool RegisterFile(const std::string& path, int number, int kind);
    bool CheckImageSize(const KelImageData& image) const;
    bool DropRow(KelObjectRow& row, KelPoint displayPoint, std::uint32_t time);
    KelGraphicsBlock* BlockAt(std::uint32_t time);
    bool IsJpegWarnedEdition() const;

    KelGraphicsTrack* m_track;
    int m_mode;
    int m_editionCode;
    std::vector<std::unique_ptr<KelObjectRow>> m_rows;
    std::array<bool, 256> m_used{};
    std::vector<KelGraphicsBlock*> m_createdBlocks;
    std::vector<KelObjectRenumbering> m_renumbering;
    bool m_running = false;
};

// Whether the extension of the path names a bitmap file (".bmp" or ".bms", any case).
bool KelIsBitmapPath(const std::string& path);
// Whether the extension of the path is ".jpg" or ".jpeg", any case.
bool KelIsJpegPath(const std::string& path);
