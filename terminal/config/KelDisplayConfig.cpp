/*
 * Holds a terminal's name, numbered items and rectangle part, and reads and writes them as a
 * "CDCF" archive. Items 21 and 23 live in the rectangle part and 22 is the rectangle itself, so
 * access by id is routed around them. Read sets some defaults, takes the items in the file's
 * order, then fills in what was left out and clamps the font values.
 */
#include "terminal/config/KelDisplayConfig.h"

#include "core/KelArchive.h"
#include "core/KelEdition.h"

#include <algorithm>

namespace {

constexpr std::uint32_t kMsgIllegalFormat = 25010;
constexpr std::uint32_t kNameId = 0;
constexpr std::uint32_t kRectId = 22;
constexpr std::uint32_t kValueSize = 4;
constexpr std::uint32_t kRectSize = 16;

// Items that ItemForWriting reduces to 0 or 1.
bool IsFlagItem(int id)
{
    return id == 23 || id == 24 || id == 29 || id == 30 || id == 37 || id == 44;
}

// Editions whose phones know neither Q-VGA contents nor the fixed Q-VGA memory mode.
bool IsPlainEdition(std::int32_t edition)
{
    return edition == kKelEditionGeneric || edition == kKelEditionKorean || edition == kKelEditionChinese;
}

// A file's values may be any 32-bit numbers: a sum of them wraps instead of overflowing.
std::int32_t WrappingSum(std::int32_t a, std::int32_t b)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::uint32_t DefaultMemorySize(std::int32_t edition)
{
    if (IsPlainEdition(edition)) {
        return 86000;
    }
    return edition == kKelEditionArvo ? 336000 : 348000;
}

// Quiet when the caller reads a file nobody asked for (a folder scan): nothing is reported then.
[[noreturn]] void RefuseFile(bool showMessages)
{
    if (showMessages) {
        throw KelLoadError(kMsgIllegalFormat, KelMsgIcon::Information);
    }
    throw KelUserException();
}

void ClampFontGroup(KelDisplayConfig::FontGroup group)
{
    // A zero among the first two values is derived from its partner two places on, less 1: 12
    // gives 11. This comes before the clamp, so a partner of 100 gives 99 and the pair ends as 63
    // and 64, still one apart.
    for (int i = 0; i < 2; ++i) {
        if (group[i] == 0) {
            group[i] = WrappingSum(group[i + 2], -1);
        }
    }
    for (int i = 0; i < 2; ++i) {
        group[i] = std::clamp(group[i], 7, 63);
        group[i + 2] = std::clamp(group[i + 2], 8, 64);
    }
}

} // namespace

KelDisplayConfig::KelDisplayConfig()
{
    m_items[18] = 16;
    m_items[24] = 1;
}

KelDisplayConfig::~KelDisplayConfig() = default;

// The result is a copy, so a call chained onto it changes the copy and not this object.
KelDisplayConfig KelDisplayConfig::Assign(const KelDisplayConfig& other)
{
    *this = other;
    return *this;
}

bool KelDisplayConfig::SetData(const KelDisplayConfig* source)
{
    // Null leaves the configuration as it was.
    if (!source) {
        return false;
    }
    *this = *source;
    return true;
}

std::int32_t KelDisplayConfig::GetItem(int id) const
{
    switch (id) {
    case 21:
        return m_rectPart.flags;
    case 23:
        return m_rectPart.enabled;
    default:
        // Ids out of range and the rectangle's 22 read as 0 and never index the array.
        return (id >= 1 && id < kItemCount && id != 22) ? m_items[id] : 0;
    }
}

void KelDisplayConfig::SetItem(int id, std::int32_t value)
{
    switch (id) {
    case 21:
        m_rectPart.flags = value;
        break;
    case 23:
        m_rectPart.enabled = value;
        break;
    default:
        // A value for any other id is dropped silently.
        if (id >= 1 && id < kItemCount && id != 22) {
            m_items[id] = value;
        }
    }
}

void KelDisplayConfig::SetName(const std::string& name)
{
    m_name = name.substr(0, kMaxNameLength);
}

// Writes the array directly, without SetItem's routing or range check, so both ids have to be
// valid and held in m_items.
void KelDisplayConfig::SetPair(int firstId, Size size)
{
    m_items[firstId] = size.width;
    m_items[firstId + 1] = size.height;
}

void KelDisplayConfig::SetDisplaySize(Size size)
{
    SetPair(1, size);
}

KelDisplayConfig::Rect KelDisplayConfig::GetDisplayArea() const
{
    return {m_items[3], m_items[4], m_items[3] + m_items[5], m_items[4] + m_items[6]};
}

// Stored as origin and size, which GetDisplayArea turns back into edges: {0, 15, 120, 145} is kept
// as 0, 15, 120, 130.
void KelDisplayConfig::SetDisplayArea(const Rect& rect)
{
    m_items[3] = rect.left;
    m_items[4] = rect.top;
    m_items[5] = rect.right - rect.left;
    m_items[6] = rect.bottom - rect.top;
}

void KelDisplayConfig::SetDefaultFontLimit(Size limit)
{
    SetPair(7, limit);
}

void KelDisplayConfig::SetDefaultFontSize(Size size)
{
    SetPair(9, size);
}

void KelDisplayConfig::SetMaxImageSize(Size size)
{
    SetPair(19, size);
}

bool KelDisplayConfig::SetItem24(bool flag)
{
    // Read before the change, so the caller learns the former state.
    const bool previous = m_items[24] != 0;
    m_items[24] = flag ? 1 : 0;
    return previous;
}

void KelDisplayConfig::SetDefaultAreaSize(Size size)
{
    SetPair(25, size);
}

void KelDisplayConfig::SetDefaultAreaSize2(Size size)
{
    SetPair(27, size);
}

std::uint32_t KelDisplayConfig::GetArchiveSize() const
{
    // Has to match Write: 16 bytes for tag, count and the name's id and size, 12 for each of 51
    // plain items and 24 for the rectangle make 652. A new plain item adds 12.
    return static_cast<std::uint32_t>(m_name.size()) + 652;
}

bool KelDisplayConfig::IsDifferent(const KelDisplayConfig& other) const
{
    // Items are compared as held, so a flag of 1 differs from one of 2 although both are written
    // as 1.
    return m_name != other.m_name || m_items != other.m_items || !(m_rectPart == other.m_rectPart);
}

std::int32_t KelDisplayConfig::ItemForWriting(int id) const
{
    const std::int32_t value = GetItem(id);
    return IsFlagItem(id) ? (value != 0 ? 1 : 0) : value;
}

void KelDisplayConfig::Write(KelArchive& archive) const
{
    archive.WriteTag("CDCF");
    // The count includes the name as item 0, so the loop from 1 completes it. Each item is an id,
    // a size and its bytes.
    archive.WriteU32(kItemCount);
    archive.WriteU32(kNameId);
    archive.WriteU32(static_cast<std::uint32_t>(m_name.size()));
    archive.Write(m_name.data(), m_name.size());
    for (int id = 1; id < kItemCount; ++id) {
        archive.WriteU32(static_cast<std::uint32_t>(id));
        if (id == static_cast<int>(kRectId)) {
            archive.WriteU32(kRectSize);
            archive.WriteI32(m_rectPart.left);
            archive.WriteI32(m_rectPart.top);
            archive.WriteI32(m_rectPart.right);
            archive.WriteI32(m_rectPart.bottom);
        } else {
            archive.WriteU32(kValueSize);
            archive.WriteI32(ItemForWriting(id));
        }
    }
}

// Stores one value from a file, with the side effects and limits that SetItem does not have.
void KelDisplayConfig::StoreReadItem(int id, std::int32_t value, std::int32_t& heldItem21)
{
    switch (id) {
    case 5:
        m_items[5] = value;
        // The rectangle's edge follows the width: with the left edge at 63, a width of 120 gives
        // 183. A usable item 22 later in the file replaces it.
        m_rectPart.right = WrappingSum(m_rectPart.left, value);
        break;
    case 6:
        m_items[6] = value;
        m_rectPart.bottom = WrappingSum(m_rectPart.top, value);
        break;
    case 18:
        // The file's value is ignored; this item stays at 16.
        m_items[18] = 16;
        break;
    case 21:
        // Only a usable rectangle (item 22) brings its value in.
        heldItem21 = value;
        break;
    case 23:
        // Only 1 switches this on, whereas any nonzero value does for the flags below.
        m_rectPart.enabled = value == 1 ? 1 : 0;
        break;
    case 24:
    case 29:
    case 30:
    case 37:
    case 44:
        m_items[id] = value != 0 ? 1 : 0;
        break;
    default:
        m_items[id] = value;
    }
}

// Items the file lacks keep what the object held, apart from the defaults set first and the sets
// filled in at the end. An exception does not undo what was stored before it, so a caller who
// needs the old content must read into another object.
bool KelDisplayConfig::Read(KelArchive& archive, bool showMessages)
{
    const std::int32_t edition = KelGetCurrentEdition();
    m_rectPart.flags = 10;
    // The origin from which items 5 and 6 work out the right and bottom edges until a rectangle is
    // read.
    m_rectPart.left = 63;
    m_rectPart.top = 63;
    m_items[14] = 43000;
    m_items[24] = 1;
    m_items[29] = 0;
    m_items[51] = 0;
    m_items[52] = static_cast<std::int32_t>(DefaultMemorySize(edition));

    if (!archive.ReadTagIs("CDCF")) {
        RefuseFile(showMessages);
    }
    bool defaultArea = false;
    bool defaultArea2 = false;
    bool smallGroup = false;
    bool mediumGroup = false;
    bool largeGroup = false;
    // Item 21 waits here for the rectangle, so it counts only if it comes before item 22, as it
    // does in Write's order.
    std::int32_t heldItem21 = 10;

    const std::uint32_t count = archive.ReadU32();
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint32_t id = archive.ReadU32();
        const std::uint32_t size = archive.ReadU32();
        // Tested ahead of every kind of item, since the reads and skips below rely on the stated
        // size being there.
        if (size > archive.GetBytesLeft()) {
            throw KelArchiveException(KelArchiveException::Cause::EndOfFile, "terminal item past the end");
        }
        if (id == kNameId) {
            const std::size_t kept = std::min<std::size_t>(size, kMaxNameLength);
            std::string name(kept, '\0');
            archive.Read(name.data(), kept);
            // The cut part has to be passed as well, or the next id would be read from inside the
            // name.
            archive.Skip(size - kept);
            // The name ends at its first zero byte, as a terminated text would.
            m_name = name.substr(0, name.find('\0'));
        } else if (id == kRectId) {
            if (size < kRectSize) {
                RefuseFile(showMessages);
            }
            KelRectSubObject r;
            r.left = archive.ReadI32();
            r.top = archive.ReadI32();
            r.right = archive.ReadI32();
            r.bottom = archive.ReadI32();
            archive.Skip(size - kRectSize);
            // A rectangle without width or height is dropped, and the held item 21 with it.
            if (r.left != r.right && r.top != r.bottom) {
                m_rectPart.left = r.left;
                m_rectPart.top = r.top;
                m_rectPart.right = r.right;
                m_rectPart.bottom = r.bottom;
                m_rectPart.flags = heldItem21;
            }
        } else if (id < static_cast<std::uint32_t>(kItemCount)) {
            // One 32-bit value per item whatever the size says; a larger item skips its rest.
            if (size < kValueSize) {
                RefuseFile(showMessages);
            }
            const std::int32_t value = archive.ReadI32();
            archive.Skip(size - kValueSize);
            const int item = static_cast<int>(id);
            StoreReadItem(item, value, heldItem21);
            // One item marks its whole set as present: a file with 25 but not 26 gets no default
            // for 26.
            defaultArea |= item == 25 || item == 26;
            defaultArea2 |= item == 27 || item == 28;
            smallGroup |= item >= 30 && item <= 36;
            mediumGroup |= item >= 37 && item <= 43;
            largeGroup |= item >= 44 && item <= 50;
        } else {
            // Ids beyond the known range are passed over by their size, so a file with additional
            // items still loads.
            archive.Skip(size);
        }
    }

    // Applied after the loop because the file may have set these items.
    if (IsPlainEdition(edition)) {
        m_items[29] = 0;
        if (m_items[51] == 1) {
            m_items[51] = 0;
        }
    }
    // Items 5 and 6 may come anywhere in the file, so they can be copied only once it is read.
    if (!defaultArea) {
        m_items[25] = m_items[5];
        m_items[26] = m_items[6];
    }
    if (!defaultArea2) {
        m_items[27] = m_items[5];
        m_items[28] = m_items[6];
    }
    // Waits for the whole file too, as a zero value is derived from one that may lie later.
    ClampFontGroup(GetDefaultFontGroup());
    const struct {
        bool present;
        int enableId;
        int firstId;
    } groups[] = {{smallGroup, 30, 31}, {mediumGroup, 37, 38}, {largeGroup, 44, 45}};
    for (const auto& g : groups) {
        if (!g.present) {
            // A file without items 37 to 43 gets 7 to 12 copied into 38 to 43, and 37 is switched
            // off.
            std::copy_n(m_items.begin() + 7, 6, m_items.begin() + g.firstId);
            m_items[g.enableId] = 0;
        }
        ClampFontGroup(Group(g.firstId));
    }
    // Failures leave by exception, so a return means success.
    return true;
}

bool KelDisplayConfig::LoadFromFile(const std::string& path, bool showMessages)
{
    KelArchive archive = KelArchive::LoadFile(path);
    // The flag affects only how Read refuses a malformed file; an item running past the end throws
    // KelArchiveException either way.
    return Read(archive, showMessages);
}
