/*
 * Works on copies of a track's registered images and bitmaps, so that adding, replacing, deleting,
 * sorting and renumbering rows leaves the track's lists alone until Commit. Load fills the rows;
 * Commit moves their objects into the track, while Cancel discards them and removes the events and
 * empty blocks that drops made. Drops do change the track at once. Their events carry a row's
 * entryNumber, which stays fixed while the object's own number may change, and Commit translates
 * one into the other. m_used marks which of the numbers 0 to 255 are taken, in one table for
 * images and bitmaps together.
 */
#include "graphics/KelObjectRegistration.h"

#include "core/KelAccessGuard.h"
#include "core/KelDataRoot.h"
#include "core/KelRectSubObject.h"
#include "core/KelTimebase.h"
#include "core/KelUndoScope.h"
#include "graphics/KelBitmapEvent.h"
#include "graphics/KelEventGroupAccessor.h"
#include "graphics/KelGraphicsBlock.h"
#include "graphics/KelGraphicsEventBase.h"
#include "graphics/KelGraphicsEventOperator.h"
#include "graphics/KelGraphicsTrack.h"
#include "graphics/KelImageEvent.h"
#include "graphics/KelParamType.h"
#include "resources/strings/KelMessages.h"
#include "resources/strings/KelStrings.h"
#include "terminal/config/KelDisplayConfig.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>

namespace {

constexpr std::uint32_t kRegMsgImageBeyondTerminal = 25022;
constexpr std::uint32_t kRegMsgMemory = 25028;
constexpr std::uint32_t kRegMsgNoMoreImages = 25031;
constexpr std::uint32_t kRegMsgNoMoreBitmaps = 25051;
constexpr std::uint32_t kRegMsgJpegSupport = 40356;
constexpr std::uint32_t kRegMsgPngNotIndexed = 40358;
constexpr std::uint32_t kRegMsgImageReferred = 20001;
constexpr std::uint32_t kRegMsgBitmapReferred = 20000;
constexpr std::uint32_t kRegTypeImageEvent = 0x40008;
constexpr std::uint32_t kRegTypeBitmapEvent = 0x40004;

std::string RegLowerExtension(const std::string& path)
{
    std::string ext = std::filesystem::path(path).extension().string();
    // The parameter is unsigned char because tolower is undefined for the negative values a plain
    // char can give for non-ASCII bytes. The dot stays in the result: "LOGO.BMP" gives ".bmp", and
    // a name without an extension gives an empty text.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

// round(a / b), halves away from zero; b > 0.
int RegRoundDiv(long long a, long long b)
{
    // Works on doubled values so that the half needs no fraction: 7 / 2 gives (14 + 2) / 4 = 4.
    // The sign is taken off first and put back after, so -7 / 2 gives -4.
    const long long q = (2 * (a < 0 ? -a : a) + b) / (2 * b);
    return static_cast<int>(a < 0 ? -q : q);
}

// One axis of the drop point: the origin designation's shift, then the object's own system.
int RegConvertAxis(int v, int system, bool originOn, int originSystem, int nearEdge, int farEdge, int size,
                   int objectSize)
{
    // With an origin area in force, v is first made relative to that area. Only systems 0 and 1
    // are shifted; system 2 goes on with the display position.
    if (originOn) {
        // For an origin given in system 2, nearEdge is a share of 127 of the space the area leaves
        // free. With edges 64 and 192 on a size of 640, the free space is 512 and the area starts
        // at 64 * 512 / 127, rounded to 258; a v of 300 in system 0 then becomes 42.
        const int layoutShift =
            RegRoundDiv(static_cast<long long>(nearEdge) * (size + nearEdge - farEdge), 127);
        if (system == 0) {
            v = originSystem == 0 ? v - nearEdge : originSystem == 1 ? v + farEdge - size : v - layoutShift;
        } else if (system == 1) {
            // These shifts anticipate the subtraction from the free space below. With size 640,
            // origin edges 100 and 400 in system 0, an object of 50 and v = 200, v becomes 440 and
            // the result is 590 - 440 = 150, the gap between the object's far edge at 250 and the
            // area's at 400.
            v = originSystem == 0   ? v + size - farEdge
                : originSystem == 1 ? v + nearEdge
                                    : v + size + nearEdge - layoutShift - farEdge;
        }
    }
    const int free = size - objectSize;
    if (system == 1) {
        return free - v;
    }
    if (system == 2) {
        // The position becomes a share of 127 of the free space, and v is capped at that space so
        // that the share does not pass 127. With 512 free, v = 256 gives 64 and v = 600 gives 127.
        // An object that fills or exceeds the display leaves nothing to divide by, so it gets the
        // middle value 63.
        return free > 0 ? RegRoundDiv(static_cast<long long>(std::min(v, free)) * 127, free) : 63;
    }
    return v;
}

// The kind decides which event class is accepted, so an image event and a bitmap event with equal
// numbers are told apart, and other events never match.
bool RegShowsNumber(const KelEvent& event, int kind, std::int32_t number)
{
    if (kind == KelObjectRow::kImage) {
        const auto* image = dynamic_cast<const KelImageEvent*>(&event);
        return image && image->GetImageNumber() == number;
    }
    const auto* bitmap = dynamic_cast<const KelBitmapEvent*>(&event);
    return bitmap && bitmap->GetBitmapNumber() == number;
}

// Entries that are not blocks are skipped. The function passed in should change events in place
// only; Cancel, which deletes events, gathers them first instead of going through here.
template <class F> void RegForEachEvent(KelGraphicsTrack& track, F f)
{
    for (KelTrackEntry* entry : track.GetEntries()) {
        if (auto* block = dynamic_cast<KelBlock*>(entry)) {
            for (KelEvent* event : block->GetEvents()) {
                f(*block, *event);
            }
        }
    }
}

} // namespace

// ---- rows ----

std::int32_t KelObjectRow::GetNumber() const
{
    // A row without its object answers -1. Rows are in that state once Commit has moved their
    // objects to the track, which is why Commit reads the numbers beforehand.
    return kind == kImage ? (image ? image->GetNumber() : -1) : (bitmap ? bitmap->GetNumber() : -1);
}

// Only the object's number changes. entryNumber keeps the number the row came in with, and events
// refer to the row by that one until Commit.
void KelObjectRow::SetNumber(std::int32_t number)
{
    if (kind == kImage && image) {
        image->SetNumber(number);
    } else if (kind == kBitmap && bitmap) {
        bitmap->SetNumber(number);
    }
}

KelRect KelObjectRow::GetRect() const
{
    return kind == kImage ? (image ? image->GetRect() : KelRect{}) : (bitmap ? bitmap->GetRect() : KelRect{});
}

std::int32_t KelObjectRow::GetLength() const
{
    return kind == kImage ? (image ? image->GetFileSize() : 0) : (bitmap ? bitmap->GetLength() : 0);
}

std::int32_t KelObjectRow::GetSortType() const
{
    // Bitmaps have no type code of their own here, so they take the fixed value 4 when rows are
    // sorted by type.
    return kind == kImage ? (image ? image->GetImageType() : 0) : 4;
}

std::string KelObjectRow::GetTypeText() const
{
    if (kind == kBitmap) {
        return "BMP";
    }
    switch (GetSortType()) {
    case KelImageData::kTypePng:
        return "PNG";
    case KelImageData::kTypeGif:
        return "GIF";
    case KelImageData::kTypeJpeg:
        return "JPEG";
    default:
        return {};
    }
}

std::string KelObjectRow::GetDisplayName() const
{
    const std::string name = kind == kImage ? (image ? image->GetFileName() : std::string())
                                            : (bitmap ? bitmap->GetFileName() : std::string());
    // An unnamed object stays unnamed; otherwise the list would show a bare extension such as
    // ".bmp".
    if (name.empty()) {
        return name;
    }
    if (kind == kBitmap) {
        return name + ".bmp";
    }
    switch (GetSortType()) {
    case KelImageData::kTypePng:
        return name + ".png";
    case KelImageData::kTypeGif:
        return name + ".gif";
    case KelImageData::kTypeJpeg:
        return name + ".jpg";
    default:
        return name;
    }
}

std::string KelObjectRow::GetText() const
{
    const KelRect rect = GetRect();
    // The buffer takes only fixed text and numbers, whose length is bounded. The file name can be
    // of any length and is therefore appended to the string directly.
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "ID: %d\nFile Name: ", static_cast<int>(GetNumber()));
    std::string text = buffer;
    text += GetDisplayName();
    text += "\nType: " + GetTypeText();
    std::snprintf(buffer, sizeof buffer, "\nLength: %d\nSize: %d(W) x %d(H)", static_cast<int>(GetLength()),
                  rect.Width(), rect.Height());
    return text + buffer;
}

int KelCompareObjectRows(const KelObjectRow& a, const KelObjectRow& b, int key)
{
    // Rows of an unknown kind compare equal to everything, so a stable sort has no reason of its
    // own to move them.
    const bool known = (a.kind == KelObjectRow::kImage || a.kind == KelObjectRow::kBitmap) &&
                       (b.kind == KelObjectRow::kImage || b.kind == KelObjectRow::kBitmap);
    if (!known) {
        return 0;
    }
    // One key carries both the column and the direction: the remainder after kDescending is the
    // column, and a key from kDescending upwards reverses the order.
    const bool descending = key >= KelObjectSortKey::kDescending;
    const int which = key % KelObjectSortKey::kDescending;
    if (which == KelObjectSortKey::kName) {
        const int order = a.GetDisplayName().compare(b.GetDisplayName());
        const int sign = order < 0 ? -1 : order > 0 ? 1 : 0;
        // Reversing the sign instead of swapping the rows leaves equal rows at 0 in both
        // directions.
        return descending ? -sign : sign;
    }
    const auto value = [which](const KelObjectRow& row) -> long long {
        switch (which) {
        case KelObjectSortKey::kReferred:
            return row.referred ? 1 : 0;
        case KelObjectSortKey::kType:
            return row.GetSortType();
        case KelObjectSortKey::kNumber:
            return row.GetNumber();
        case KelObjectSortKey::kLength:
            return row.GetLength();
        case KelObjectSortKey::kWidth:
            return row.GetRect().Width();
        case KelObjectSortKey::kHeight:
            return row.GetRect().Height();
        default:
            return 0;
        }
    };
    const long long va = value(a);
    const long long vb = value(b);
    const int sign = va == vb ? 0 : va > vb ? 1 : -1;
    return descending ? -sign : sign;
}

// ---- sort cycles ----

int KelObjectSortCycle::Click(int column)
{
    // Each pair is one column, ascending and then descending. The first click after a click on
    // column 0 moves the state from -1 to 0 and gives key 2, the next gives 102, and after the
    // last step the cycle begins again.
    static constexpr int kInformationKeys[kInformationSteps] = {2, 102, 6, 106, 1, 101,
                                                                3, 103, 4, 104, 5, 105};
    if (column == 0) {
        m_iconState = m_iconState == 0 ? 1 : 0;
        // Only one of the two cycles is active at a time. Setting the other to -1 removes its
        // header mark and makes it start from its first step when it is clicked again.
        m_informationState = -1;
        return m_iconState == 0 ? KelObjectSortKey::kReferred
                                : KelObjectSortKey::kReferred + KelObjectSortKey::kDescending;
    }
    m_informationState = (m_informationState + 1) % kInformationSteps;
    m_iconState = -1;
    return kInformationKeys[m_informationState];
}

int KelObjectSortCycle::HeaderImage(int column) const
{
    if (column == 0) {
        return m_iconState == 0 ? 1 : m_iconState == 1 ? 2 : 0;
    }
    if (column == 2) {
        // Image 0 stands for no mark and 1 and 2 belong to column 0, so the images of the
        // information steps begin at 3.
        return m_informationState >= 0 ? m_informationState + 3 : 0;
    }
    return 0;
}

// ---- the drop point ----

KelPoint KelConvertDropPoint(const KelGraphicsTrack* track, int x, int y, const KelRect& objectRect,
                             std::uint8_t parameter)
{
    if (!track) {
        return {x, y};
    }
    KelParamType param;
    track->GetParamType(parameter, param);
    // Each axis has two bits, the horizontal system above the vertical one: flags of 6, binary
    // 0110, give system 1 for x and 2 for y. The origin's flags are packed the same way.
    const int sx = (param.coordinateFlags >> 2) & 3;
    const int sy = param.coordinateFlags & 3;
    const KelSize display = track->GetDisplaySize();
    const KelRectSubObject origin = track->GetOriginDesignation();
    const bool originOn = origin.enabled != 0;
    const int ax = (origin.flags >> 2) & 3;
    const int ay = origin.flags & 3;
    return {RegConvertAxis(x, sx, originOn, ax, origin.left, origin.right, display.cx, objectRect.Width()),
            RegConvertAxis(y, sy, originOn, ay, origin.top, origin.bottom, display.cy, objectRect.Height())};
}

bool KelIsBitmapPath(const std::string& path)
{
    const std::string ext = RegLowerExtension(path);
    return ext == ".bmp" || ext == ".bms";
}

bool KelIsJpegPath(const std::string& path)
{
    const std::string ext = RegLowerExtension(path);
    return ext == ".jpg" || ext == ".jpeg";
}

// ---- the registration ----

KelObjectRegistration::KelObjectRegistration(KelGraphicsTrack* track, int mode, int editionCode)
    : m_track(track), m_mode(mode), m_editionCode(editionCode)
{
}

KelObjectRegistration::~KelObjectRegistration()
{
    Finish();
}

void KelObjectRegistration::Finish()
{
    // m_running makes this take effect once per Load, so the destructor does not clear the track's
    // flag again after an explicit Finish.
    if (m_running && m_track) {
        m_track->SetRegistrationRunning(false);
    }
    m_running = false;
}

bool KelObjectRegistration::IsJpegWarnedEdition() const
{
    return m_editionCode == 16 || m_editionCode == 48 || m_editionCode == 64;
}

bool KelObjectRegistration::Load()
{
    if (!m_track) {
        return false;
    }
    // The flag is set before the rows are built and stays set even when Load fails; Finish or the
    // destructor takes it back. Call Load once per registration, because rows are appended to
    // those already held.
    m_track->SetRegistrationRunning(true);
    m_running = true;
    try {
        for (const auto& image : m_track->GetImageList()) {
            auto row = std::make_unique<KelObjectRow>();
            row->kind = KelObjectRow::kImage;
            // The row gets its own copy, so replacing or renumbering it leaves the track's object
            // untouched and Cancel has no object to restore.
            row->image = std::make_unique<KelImageData>(*image);
            row->entryNumber = image->GetNumber();
            row->referred = IsNumberReferred(row->entryNumber);
            m_rows.push_back(std::move(row));
            if (m_rows.back()->entryNumber >= 0 && m_rows.back()->entryNumber <= 255) {
                m_used[static_cast<std::size_t>(m_rows.back()->entryNumber)] = true;
            }
        }
        for (const auto& bitmap : m_track->GetBitmapList()) {
            auto row = std::make_unique<KelObjectRow>();
            row->kind = KelObjectRow::kBitmap;
            row->bitmap = std::make_unique<KelBitmapData>(*bitmap);
            row->entryNumber = bitmap->GetNumber();
            row->referred = IsNumberReferred(row->entryNumber);
            m_rows.push_back(std::move(row));
            if (m_rows.back()->entryNumber >= 0 && m_rows.back()->entryNumber <= 255) {
                m_used[static_cast<std::size_t>(m_rows.back()->entryNumber)] = true;
            }
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

KelObjectRow* KelObjectRegistration::GetRow(std::size_t index) const
{
    return index < m_rows.size() ? m_rows[index].get() : nullptr;
}

int KelObjectRegistration::FindRowByNumber(std::int32_t number) const
{
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i]->GetNumber() == number) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void KelObjectRegistration::SortRows(int key)
{
    // Rows that compare equal keep their present order. Sorting by name and then by type therefore
    // leaves the names in order within each type.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [key](const auto& a, const auto& b) { return KelCompareObjectRows(*a, *b, key) < 0; });
}

void KelObjectRegistration::MoveRow(std::size_t from, std::size_t to)
{
    if (from >= m_rows.size() || to >= m_rows.size() || from == to) {
        return;
    }
    // The target index counts after the removal, so it is the row's final position: moving 1 to 3
    // in A, B, C, D first leaves A, C, D and then gives A, C, D, B.
    auto row = std::move(m_rows[from]);
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(from));
    m_rows.insert(m_rows.begin() + static_cast<std::ptrdiff_t>(to), std::move(row));
}

bool KelObjectRegistration::IsNumberReferred(std::int32_t number) const
{
    if (!m_track) {
        return false;
    }
    bool found = false;
    RegForEachEvent(*m_track, [&](KelBlock&, KelEvent& event) {
        // Both kinds are tested because images and bitmaps share one range of numbers.
        found = found || RegShowsNumber(event, KelObjectRow::kImage, number) ||
                RegShowsNumber(event, KelObjectRow::kBitmap, number);
    });
    return found;
}

int KelObjectRegistration::NextFreeNumber()
{
    for (int i = 0; i < 256; ++i) {
        if (m_used[static_cast<std::size_t>(i)]) {
            continue;
        }
        // A number can be free in m_used while a new row still has it as entryNumber, after that
        // row was renumbered. Giving it out again would leave two new rows with the same
        // entryNumber, and for rows of one kind Commit could not tell which of them a dropped
        // event means.
        const bool reserved = std::any_of(m_rows.begin(), m_rows.end(), [i](const auto& row) {
            return row->isNew && row->entryNumber == i;
        });
        if (!reserved) {
            m_used[static_cast<std::size_t>(i)] = true;
            return i;
        }
    }
    return -1;
}

void KelObjectRegistration::ReleaseNumber(int number)
{
    if (number >= 0 && number <= 255) {
        m_used[static_cast<std::size_t>(number)] = false;
    }
}

bool KelObjectRegistration::IsNumberUsed(int number) const
{
    return number >= 0 && number <= 255 && m_used[static_cast<std::size_t>(number)];
}

bool KelObjectRegistration::AllNumbersUsed() const
{
    return std::all_of(m_used.begin(), m_used.end(), [](bool used) { return used; });
}

bool KelObjectRegistration::AppendRow(std::unique_ptr<KelObjectRow> row)
{
    try {
        m_rows.push_back(std::move(row));
    } catch (const std::bad_alloc&) {
        KelMessageBoxId(kRegMsgMemory, KelMsgIcon::Error);
        return false;
    }
    return true;
}

bool KelObjectRegistration::CheckImageSize(const KelImageData& image) const
{
    const KelDisplayConfig* config = m_track ? m_track->GetDisplayConfig() : nullptr;
    // Without a display configuration there is no limit to compare with, so the image is accepted.
    // An image exactly as large as the limit passes too.
    if (!config) {
        return true;
    }
    const KelDisplayConfig::Size limit = config->GetMaxImageSize();
    const KelRect rect = image.GetRect();
    return rect.Width() <= limit.width && rect.Height() <= limit.height;
}

bool KelObjectRegistration::RegisterImageFile(const std::string& path, int number)
{
    return RegisterFile(path, number, KelObjectRow::kImage);
}

bool KelObjectRegistration::RegisterBitmapFile(const std::string& path, int number)
{
    return RegisterFile(path, number, KelObjectRow::kBitmap);
}

bool KelObjectRegistration::RegisterFile(const std::string& path, int number, int kind)
{
    const bool image = kind == KelObjectRow::kImage;
    // -1 asks for the next free number, which NextFreeNumber marks as used at once. That mark has
    // to be undone if the file does not end up as a row.
    if (number == -1) {
        number = NextFreeNumber();
        if (number == -1) {
            KelMessageBoxId(image ? kRegMsgNoMoreImages : kRegMsgNoMoreBitmaps, KelMsgIcon::Error);
            return false;
        }
    }
    // Every way out but the row's arrival gives the number back.
    try {
        auto row = std::make_unique<KelObjectRow>();
        row->kind = kind;
        row->isNew = true;
        row->entryNumber = number;
        bool loaded = false;
        if (image) {
            row->image = std::make_unique<KelImageData>(number);
            loaded = row->image->LoadFile(path);
            if (loaded && !CheckImageSize(*row->image)) {
                KelMessageBoxId(kRegMsgImageBeyondTerminal, KelMsgIcon::Error);
                loaded = false;
            }
        } else {
            row->bitmap = std::make_unique<KelBitmapData>(number);
            loaded = row->bitmap->LoadFile(path);
            if (loaded) {
                // Only the stem is stored because GetDisplayName adds the extension itself;
                // "logo.bmp" would otherwise be shown as "logo.bmp.bmp".
                row->bitmap->SetFileName(std::filesystem::path(path).stem().string());
            }
        }
        // The row is handed over only after loading and the size check, so a rejected file leaves
        // no half-filled row in the list.
        if (loaded && AppendRow(std::move(row))) {
            return true;
        }
    } catch (const std::bad_alloc&) {
        KelMessageBoxId(kRegMsgMemory, KelMsgIcon::Error);
    } catch (...) {
        // A reader that threw has said why.
    }
    ReleaseNumber(number);
    return false;
}

int KelObjectRegistration::RegisterFiles(const std::vector<std::string>& paths)
{
    bool jpegWarned = false;
    bool pngWarned = false;
    int added = 0;
    // The first file that cannot be registered ends the run. Files before it stay registered and
    // are counted, and those after it are not tried. Each warning appears at most once per run,
    // however many files call for it.
    for (const std::string& path : paths) {
        if (KelIsBitmapPath(path)) {
            if (!RegisterBitmapFile(path, -1)) {
                break;
            }
            ++added;
            continue;
        }
        if (IsJpegWarnedEdition() && KelIsJpegPath(path) && !jpegWarned) {
            KelMessageBoxId(kRegMsgJpegSupport, KelMsgIcon::Warning);
            jpegWarned = true;
        }
        if (!RegisterImageFile(path, -1)) {
            break;
        }
        ++added;
        // RegisterImageFile has just appended this row at the end, so back() is the image of the
        // current file.
        const KelImageData& image = *m_rows.back()->image;
        // In the PNG format colour type 3 means palette colours, so every PNG other than one with
        // an 8-bit palette brings the warning. It is a warning only, and the image stays
        // registered.
        if (image.GetImageType() == KelImageData::kTypePng &&
            (image.GetPngColorType() != 3 || image.GetPngBitDepth() != 8) && !pngWarned) {
            KelMessageBoxId(kRegMsgPngNotIndexed, KelMsgIcon::Warning);
            pngWarned = true;
        }
    }
    return added;
}

bool KelObjectRegistration::ReplaceRow(std::size_t index, const std::string& path)
{
    KelObjectRow* row = GetRow(index);
    if (!row) {
        return false;
    }
    // The new object takes over the row's current number, and entryNumber and isNew stay as they
    // are, so events that refer to the row still find it at Commit.
    const std::int32_t number = row->GetNumber();
    if (row->kind == KelObjectRow::kBitmap) {
        auto bitmap = std::make_unique<KelBitmapData>(number);
        if (!bitmap->LoadFile(path)) {
            return false;
        }
        row->bitmap = std::move(bitmap);
        return true;
    }
    auto image = std::make_unique<KelImageData>(number);
    if (!image->LoadFile(path)) {
        return false;
    }
    if (IsJpegWarnedEdition() && KelIsJpegPath(path)) {
        KelMessageBoxId(kRegMsgJpegSupport, KelMsgIcon::Warning);
    }
    if (!CheckImageSize(*image)) {
        KelMessageBoxId(kRegMsgImageBeyondTerminal, KelMsgIcon::Error);
        return false;
    }
    if (image->GetImageType() == KelImageData::kTypePng &&
        (image->GetPngColorType() != 3 || image->GetPngBitDepth() != 8)) {
        KelMessageBoxId(kRegMsgPngNotIndexed, KelMsgIcon::Warning);
    }
    // The old object is given up only here, after every check, so a file that fails to load or is
    // too large leaves the row as it was.
    row->image = std::move(image);
    return true;
}

int KelObjectRegistration::DeleteRows(std::vector<std::size_t> indexes)
{
    // Sorting and removing repeats prepares the deletion from the back; an index given twice would
    // otherwise delete the row that moved into its place as well.
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    std::vector<std::size_t> doomed;
    for (std::size_t index : indexes) {
        const KelObjectRow* row = GetRow(index);
        if (!row) {
            continue;
        }
        // A row that an event shows is kept and reported, and the remaining rows are still
        // handled. The result counts only the rows deleted.
        if (row->referred) {
            const std::uint32_t id =
                row->kind == KelObjectRow::kImage ? kRegMsgImageReferred : kRegMsgBitmapReferred;
            KelMessageBoxText(KelFormatString(id, static_cast<int>(row->GetNumber())), KelMsgIcon::Error,
                              KelMsgButtons::Ok, id);
            continue;
        }
        doomed.push_back(index);
    }
    // Going from the highest index down keeps the remaining indexes valid: with 1 and 3 to delete,
    // removing 3 first leaves row 1 in place. The number is released first because the erase
    // destroys the object that holds it.
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        ReleaseNumber(m_rows[*it]->GetNumber());
        m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(*it));
    }
    return static_cast<int>(doomed.size());
}

void KelObjectRegistration::SortNumbers()
{
    // The numbers follow the current row order, so the result depends on the last sort or move.
    // entryNumber is left alone, and Commit uses it to carry the events over to the new numbers.
    m_used.fill(false);
    for (std::size_t i = 0; i < m_rows.size() && i < 256; ++i) {
        m_rows[i]->SetNumber(static_cast<std::int32_t>(i));
        m_used[i] = true;
    }
}

void KelObjectRegistration::RebuildUsedNumbers()
{
    m_used.fill(false);
    for (const auto& row : m_rows) {
        const std::int32_t number = row->GetNumber();
        if (number >= 0 && number <= 255) {
            m_used[static_cast<std::size_t>(number)] = true;
        }
    }
}

void KelObjectRegistration::ApplyNumberPairs(std::vector<std::string> oldNumbers,
                                             std::vector<std::string> newNumbers)
{
    // The lists are read in parallel, so a longer one is cut to the length of the shorter.
    const std::size_t count = std::min(oldNumbers.size(), newNumbers.size());
    oldNumbers.resize(count);
    newNumbers.resize(count);
    for (const auto& row : m_rows) {
        const std::string current = std::to_string(row->GetNumber());
        for (std::size_t i = 0; i < oldNumbers.size(); ++i) {
            // Each row is visited once and takes at most one pair, which makes exchanges work:
            // with 3 to 5 and 5 to 3, the row holding 3 becomes 5 and is not looked at again, and
            // the other row becomes 3.
            if (oldNumbers[i] == current) {
                row->SetNumber(static_cast<std::int32_t>(std::atoi(newNumbers[i].c_str())));
                // A used pair is removed from both lists at the same position, which keeps them
                // parallel and stops a second row with the same old number from using it too.
                oldNumbers.erase(oldNumbers.begin() + static_cast<std::ptrdiff_t>(i));
                newNumbers.erase(newNumbers.begin() + static_cast<std::ptrdiff_t>(i));
                break;
            }
        }
    }
    // The marks are rebuilt only after all rows are done. During an exchange two rows hold the
    // same number for a moment, and releasing and marking one by one could clear a number still in
    // use.
    RebuildUsedNumbers();
}

// ---- drops ----

KelGraphicsBlock* KelObjectRegistration::BlockAt(std::uint32_t time)
{
    for (KelTrackEntry* entry : m_track->GetEntries()) {
        auto* block = dynamic_cast<KelGraphicsBlock*>(entry);
        // Both ends count as inside: a block that starts at 1000 with length 500 takes a drop at
        // 1500. Where two blocks touch, the one earlier in the track's list gets the drop.
        if (block && block->GetStartTime() <= time && time <= block->GetStartTime() + block->GetLength()) {
            return block;
        }
    }
    KelGraphicsBlock* block = KelGraphicsEventOperator(*m_track, nullptr).CreateBlockAt(time);
    if (block) {
        // Remembered so that Cancel can remove the block again if it ends up empty.
        m_createdBlocks.push_back(block);
    }
    return block;
}

bool KelObjectRegistration::DropRow(KelObjectRow& row, KelPoint displayPoint, std::uint32_t time)
{
    KelDataRoot* root = m_track->GetDataRoot();
    if (!root) {
        return false;
    }
    KelGraphicsBlock* block = BlockAt(time);
    if (!block) {
        return false;
    }
    const KelPoint at =
        KelConvertDropPoint(m_track, displayPoint.x, displayPoint.y, row.GetRect(), kDropParameter);
    KelEvent* event = nullptr;
    {
        // This guard covers making and inserting the event and ends with the inner scope, before
        // the guard on the event itself is taken.
        KelAccessGuard guard(block, m_track);
        block->SetSelected(true);
        std::unique_ptr<KelEvent> made;
        try {
            made = block->CreateEvent(row.kind == KelObjectRow::kImage ? kRegTypeImageEvent
                                                                       : kRegTypeBitmapEvent);
        } catch (const std::bad_alloc&) {
            made.reset();
        }
        // A null pointer from a failed creation and an event that is no display object both end up
        // here as null, so one test handles both.
        auto* display = dynamic_cast<KelDisplayObject*>(made.get());
        if (!display) {
            KelMessageBoxId(kRegMsgMemory, KelMsgIcon::Error);
            return false;
        }
        display->SetParameter(kDropParameter);
        try {
            KelUndoScope step(*root, kRegMsgMemory);
            block->InsertEventSorted(made.get(), true, true);
            // Ownership is let go only after the insertion has succeeded; until then the
            // unique_ptr still owns the event on every early return.
            event = made.release();
        } catch (...) {
            // The block gave the event back (or the step never opened): nothing was made.
            return false;
        }
    }
    KelAccessGuard guard(event, m_track);
    // The new event is already in the block, so a count above 1 means there were others before it.
    // Only then does it need the next row and time edit position after theirs.
    if (block->GetEventCount() > 1) {
        if (auto* base = dynamic_cast<KelGraphicsEventBase*>(event)) {
            KelEventGroupAccessor group(*block);
            base->SetTrackViewRow(group.GetNextTrackViewRow(), false);
            base->SetTimeEditPos(group.GetNextTimeEditPos(), false);
        }
    }
    if (auto* image = dynamic_cast<KelImageEvent*>(event)) {
        // The event gets the entryNumber, not the object's current number, and the isNew flag goes
        // with it. Commit needs both to find the row again, whatever renumbering happens in
        // between.
        image->SetImageNumber(row.entryNumber, true);
        image->SetDropped(true);
        image->SetNewObject(row.isNew);
    } else if (auto* bitmap = dynamic_cast<KelBitmapEvent*>(event)) {
        bitmap->SetBitmapNumber(row.entryNumber, true);
        bitmap->SetDraggedIn(true);
        bitmap->SetNumberPending(row.isNew);
    }
    // The event's time counts from the start of its block: a drop at 1500 in a block that starts
    // at 1000 is stored as 500.
    event->SetDisplayTime(time - block->GetStartTime(), false, block);
    if (auto* display = dynamic_cast<KelDisplayObject*>(event)) {
        display->SetCoordinates(at.x, at.y);
    }
    // From now on DeleteRows refuses this row, which would otherwise leave the event without an
    // object.
    row.referred = true;
    return true;
}

int KelObjectRegistration::DropRows(const std::vector<std::size_t>& indexes, KelPoint displayPoint,
                                    std::uint32_t time)
{
    // DropRow and BlockAt use m_track without testing it, so this check has to come before them.
    if (!m_track || m_mode != kModeRegistration) {
        return 0;
    }
    const int unitMs = TimebaseCodeToMs(m_track->GetTimebase());
    const std::uint32_t unit = unitMs > 0 ? static_cast<std::uint32_t>(unitMs) : 1;
    // The time is rounded down to a whole timebase unit: 1234 with a unit of 10 gives 1230. A unit
    // of 0 or less was replaced by 1 above, which avoids a division by zero.
    time = time / unit * unit;
    int made = 0;
    for (std::size_t index : indexes) {
        if (KelObjectRow* row = GetRow(index); row && DropRow(*row, displayPoint, time)) {
            ++made;
        }
    }
    return made;
}

// ---- OK and Cancel ----

void KelObjectRegistration::Commit()
{
    if (!m_track) {
        return;
    }
    m_renumbering.clear();
    // The old numbers are recorded while the track still has its lists, since the loops below
    // empty them. A newNumber that stays -1 means that the object has no row any more.
    for (const auto& image : m_track->GetImageList()) {
        m_renumbering.push_back({KelObjectRow::kImage, image->GetNumber(), -1});
    }
    for (const auto& bitmap : m_track->GetBitmapList()) {
        m_renumbering.push_back({KelObjectRow::kBitmap, bitmap->GetNumber(), -1});
    }
    // Each pass takes the front object and relies on the deletion to remove it from the list. Its
    // number is released first, while the object still exists.
    while (!m_track->GetImageList().empty()) {
        KelImageData* image = m_track->GetImageList().front().get();
        m_track->ReleaseObjectNumber(image->GetNumber());
        m_track->DeleteImageObject(image);
    }
    while (!m_track->GetBitmapList().empty()) {
        KelBitmapData* bitmap = m_track->GetBitmapList().front().get();
        m_track->ReleaseObjectNumber(bitmap->GetNumber());
        m_track->DeleteBitmapObject(bitmap);
    }
    // Taken before the objects leave their rows, because GetNumber answers -1 for a row without
    // one. The list runs parallel to m_rows, so the rows must not be reordered before the events
    // are renumbered.
    std::vector<std::int32_t> numbers;
    for (const auto& row : m_rows) {
        numbers.push_back(row->GetNumber());
    }
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        KelObjectRow* row = m_rows[i].get();
        const std::int32_t number = numbers[i];
        // The rows' objects pass to the track; one the list cannot take stays with its row.
        if (row->kind == KelObjectRow::kImage && row->image) {
            if (m_track->AddImage(std::move(row->image))) {
                m_track->ReserveObjectNumber(number);
            }
        } else if (row->kind == KelObjectRow::kBitmap && row->bitmap) {
            if (m_track->AddBitmap(std::move(row->bitmap))) {
                m_track->ReserveObjectNumber(number);
            }
        }
    }
    // The committed number of the first row of the kind, new flag and entry number; -1 for none.
    const auto numberFor = [this, &numbers](int kind, bool isNew, std::int32_t entry) -> std::int32_t {
        // The new flag separates two rows with the same entry number. If object 5 was renumbered
        // to 9 and a new file then received 5, an old event with 5 is led to 9, while an event
        // dropped from the new row stays at 5.
        for (std::size_t i = 0; i < m_rows.size(); ++i) {
            const KelObjectRow& row = *m_rows[i];
            if (row.kind == kind && row.isNew == isNew && row.entryNumber == entry) {
                return numbers[i];
            }
        }
        return -1;
    };
    for (KelObjectRenumbering& record : m_renumbering) {
        // The records describe objects the track had before, so only rows that are not new can
        // match.
        record.newNumber = numberFor(record.kind, false, record.oldNumber);
    }
    RegForEachEvent(*m_track, [&](KelBlock&, KelEvent& event) {
        if (auto* image = dynamic_cast<KelImageEvent*>(&event)) {
            const std::int32_t number =
                numberFor(KelObjectRow::kImage, image->IsNewObject(), image->GetImageNumber());
            // An event whose number belongs to no row keeps it. The flags are cleared either way,
            // so that a later Cancel does not take the event for an uncommitted drop.
            if (number >= 0) {
                image->SetImageNumber(number, false);
            }
            image->SetDropped(false);
            image->SetNewObject(false);
        } else if (auto* bitmap = dynamic_cast<KelBitmapEvent*>(&event)) {
            const std::int32_t number =
                numberFor(KelObjectRow::kBitmap, bitmap->IsNumberPending(), bitmap->GetBitmapNumber());
            if (number >= 0) {
                bitmap->SetBitmapNumber(number, false);
            }
            bitmap->SetDraggedIn(false);
            bitmap->SetNumberPending(false);
        }
    });
    if (KelDataRoot* root = m_track->GetDataRoot()) {
        root->Clear(0);
    }
    m_rows.clear();
    m_createdBlocks.clear();
}

void KelObjectRegistration::Cancel()
{
    m_rows.clear();
    if (!m_track) {
        return;
    }
    bool removed = false;
    // The walk uses a copy of the entry list, and each block's dropped events are gathered before
    // any is deleted, so no deletion disturbs a list that is being read.
    for (KelTrackEntry* entry :
         std::vector<KelTrackEntry*>(m_track->GetEntries().begin(), m_track->GetEntries().end())) {
        auto* block = dynamic_cast<KelBlock*>(entry);
        if (!block) {
            continue;
        }
        std::vector<KelEvent*> dropped;
        for (KelEvent* event : block->GetEvents()) {
            const auto* image = dynamic_cast<const KelImageEvent*>(event);
            const auto* bitmap = dynamic_cast<const KelBitmapEvent*>(event);
            if ((image && image->IsDropped()) || (bitmap && bitmap->IsDraggedIn())) {
                dropped.push_back(event);
            }
        }
        for (KelEvent* event : dropped) {
            block->DeleteEvent(event, false);
            removed = true;
        }
    }
    // Runs after the dropped events are gone, since only then can a block made for a drop be
    // empty. A block that holds any other event is kept.
    for (KelGraphicsBlock* block : m_createdBlocks) {
        const auto& entries = m_track->GetEntries();
        // The pointer is only compared with the track's entries here. A block that is no longer
        // listed may have been destroyed, so its event count is read only after it was found.
        const bool listed = std::find(entries.begin(), entries.end(), block) != entries.end();
        if (listed && block->GetEventCount() == 0) {
            m_track->DeleteEntryByPointer(block, false);
        }
    }
    m_createdBlocks.clear();
    if (removed) {
        if (KelDataRoot* root = m_track->GetDataRoot()) {
            root->Clear(0);
        }
    }
}
