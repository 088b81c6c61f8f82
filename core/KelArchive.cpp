/*
 * Keeps a document as one block of bytes, which is either appended to or read through a moving
 * position. The mode is fixed at construction, and a call of the wrong kind throws. A loading
 * archive reads through m_data, which may point into its own vector, its file buffer or the
 * caller's memory, so copying and GetBytes must treat these cases apart. Storing appends to
 * m_buffer, which MakeRoom enlarges, and SaveFile hands the filled part on in one piece.
 */
#include "core/KelArchive.h"

#include "platform/KelFileIo.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

KelArchive::KelArchive() : m_loading(false) {}

// Members are set in the order of their declaration, so m_data takes the address before the vector
// is moved. The move keeps the same heap block, so the pointer stays good; declaring m_bytes ahead
// of m_data would break this.
KelArchive::KelArchive(std::vector<std::uint8_t> bytes)
    : m_data(bytes.data()), m_size(bytes.size()), m_bytes(std::move(bytes)), m_bytesGiven(true),
      m_loading(true)
{
}

KelArchive::KelArchive(std::span<const std::uint8_t> bytes)
    : KelArchive(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))
{
}

KelArchive::KelArchive(const KelArchive& other)
    : m_position(other.m_position), m_loading(other.m_loading), m_fileName(other.m_fileName),
      m_ownReport(other.m_ownReport), m_attachedReport(other.m_attachedReport)
{
    // The copy takes all the bytes, not just the unread ones, so the copied position still fits.
    // An attached report is shared by pointer, while the own report is duplicated.
    if (m_loading) {
        m_bytes.assign(other.m_data, other.m_data + other.m_size);
        m_data = m_bytes.data();
        m_size = m_bytes.size();
        m_bytesGiven = true;
    } else if (other.m_stored) {
        MakeRoom(other.m_stored);
        std::memcpy(m_buffer.get(), other.m_buffer.get(), other.m_stored);
        m_stored = other.m_stored;
    }
}

KelArchive& KelArchive::operator=(const KelArchive& other)
{
    // The copy is complete before anything here is replaced, so a failed allocation leaves this
    // archive as it was.
    if (this != &other) {
        *this = KelArchive(other);
    }
    return *this;
}

KelArchive KelArchive::Borrowing(std::span<const std::uint8_t> bytes)
{
    // Going through the vector constructor only puts the archive in loading mode; the pointer and
    // size are then turned to the caller's bytes. Clearing m_bytesGiven makes GetBytes copy them
    // on demand.
    KelArchive archive{std::vector<std::uint8_t>()};
    archive.m_data = bytes.data();
    archive.m_size = bytes.size();
    archive.m_bytesGiven = false;
    return archive;
}

const std::vector<std::uint8_t>& KelArchive::GetBytes() const
{
    if (!m_loading) {
        // The vector is a cached copy, rebuilt when the stored count differs: with 4 bytes cached
        // and 8 stored, all 8 are copied again. A reference handed out earlier sees the new
        // content.
        if (!m_bytesGiven || m_bytes.size() != m_stored) {
            m_bytes.assign(m_buffer.get(), m_buffer.get() + m_stored);
            m_bytesGiven = true;
        }
    } else if (!m_bytesGiven) {
        m_bytes.assign(m_data, m_data + m_size);
        m_bytesGiven = true;
    }
    return m_bytes;
}

namespace {

// The whole file in one sized read into a buffer left unfilled (more reads only when it is longer than it
// said or the system returns it in parts); false when it cannot be read, a folder included.
bool ReadWholeFile(int fd, std::unique_ptr<std::uint8_t[]>& bytes, std::size_t& used)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return false;
    }
    // The spare byte lets the end be found without growing: for a 100-byte file the room is 101,
    // the first read can take 100 and the next, asking for 1, gets 0. A file that reports no size
    // starts with 4096.
    std::size_t room = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) + 1 : 4096;
    bytes = std::make_unique_for_overwrite<std::uint8_t[]>(room);
    used = 0;
    for (;;) {
        // A full buffer must grow before the next read, because a request for 0 bytes would return
        // 0 and pass for the end of the file.
        if (used == room) {
            auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(room * 2);
            std::memcpy(larger.get(), bytes.get(), used);
            bytes = std::move(larger);
            room *= 2;
        }
        const ssize_t n = ::read(fd, bytes.get() + used, room - used);
        if (n < 0) {
            // A signal interrupted the read before it delivered data, so it is simply tried again.
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (n == 0) {
            break;
        }
        used += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

KelArchive KelArchive::LoadFile(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw KelArchiveException(KelArchiveException::Cause::FileError, "cannot open " + path);
    }
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
    // The result is kept until the descriptor is closed, so the throw for a failed read does not
    // leave it open.
    const bool read = ReadWholeFile(fd, bytes, size);
    ::close(fd);
    if (!read) {
        throw KelArchiveException(KelArchiveException::Cause::FileError, "cannot read " + path);
    }
    KelArchive archive{std::vector<std::uint8_t>()};
    archive.m_buffer = std::move(bytes);
    archive.m_data = archive.m_buffer.get();
    archive.m_size = size;
    archive.m_bytesGiven = false;
    archive.m_fileName = path;
    return archive;
}

void KelArchive::SaveFile(const std::string& path) const
{
    RequireStoring();
    const std::string_view bytes(reinterpret_cast<const char*>(m_buffer.get()), m_stored);
    switch (KelFileIo::ReplaceFile(path, bytes)) {
    case KelFileIo::WriteResult::Written:
        return;
    case KelFileIo::WriteResult::ReadOnly:
        throw KelArchiveException(KelArchiveException::Cause::ReadOnlyFile, "read-only " + path);
    case KelFileIo::WriteResult::Failed:
        break;
    }
    throw KelArchiveException(KelArchiveException::Cause::FileError, "cannot write " + path);
}

void KelArchive::FailWrongMode() const
{
    throw KelArchiveException(KelArchiveException::Cause::WrongMode,
                              m_loading ? "write on a loading archive" : "read on a storing archive");
}

void KelArchive::FailEndOfFile()
{
    throw KelArchiveException(KelArchiveException::Cause::EndOfFile, "read past the end of the archive");
}

void KelArchive::Reserve(std::size_t size)
{
    RequireStoring();
    // The first test keeps the unsigned subtraction from wrapping. With 100 bytes stored, a room
    // of 256 and a size of 300, 200 exceeds the free 156 and the room becomes 512.
    if (size > m_stored && size - m_stored > m_room - m_stored) {
        MakeRoom(size - m_stored);
    }
}

void KelArchive::MakeRoom(std::size_t size)
{
    const std::size_t needed = m_stored + size;
    if (needed <= m_room) {
        return;
    }
    // At least doubling the room keeps the copying cost of many small writes low; one large write
    // gets what it needs at once.
    const std::size_t room = std::max({needed, 2 * m_room, std::size_t{256}});
    auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(room);
    if (m_stored) {
        std::memcpy(larger.get(), m_buffer.get(), m_stored);
    }
    m_buffer = std::move(larger);
    m_room = room;
}

void KelArchive::WriteU16(std::uint16_t v)
{
    const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
    Write(b, 2);
}

void KelArchive::WriteU64(std::uint64_t v)
{
    // The low half goes first, which keeps all eight bytes little-endian.
    WriteU32(static_cast<std::uint32_t>(v));
    WriteU32(static_cast<std::uint32_t>(v >> 32));
}

void KelArchive::WriteDouble(double v)
{
    std::uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    WriteU64(bits);
}

std::size_t KelArchive::ReadSome(void* data, std::size_t size)
{
    RequireLoading();
    // At the end of the data this gives 0 instead of throwing, so callers must check the count.
    const std::size_t n = std::min(size, GetBytesLeft());
    if (n) {
        std::memcpy(data, m_data + m_position, n);
    }
    m_position += n;
    return n;
}

std::uint8_t KelArchive::ReadU8()
{
    std::uint8_t v;
    Read(&v, 1);
    return v;
}

std::uint16_t KelArchive::ReadU16()
{
    std::uint8_t b[2];
    Read(b, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint64_t KelArchive::ReadU64()
{
    // Two statements fix the order of the reads; within one expression the compiler could read the
    // high half first.
    std::uint64_t lo = ReadU32();
    std::uint64_t hi = ReadU32();
    return lo | (hi << 32);
}

double KelArchive::ReadDouble()
{
    std::uint64_t bits = ReadU64();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::vector<std::uint8_t> KelArchive::ReadBytes(std::size_t size)
{
    RequireLoading();
    // Testing before the vector is made means that an oversized count from a damaged file throws
    // instead of asking for that much memory.
    if (size > GetBytesLeft()) {
        throw KelArchiveException(KelArchiveException::Cause::EndOfFile, "read past the end of the archive");
    }
    std::vector<std::uint8_t> out(m_data + m_position, m_data + m_position + size);
    m_position += size;
    return out;
}

bool KelArchive::ReadTagIs(const char (&tag)[5])
{
    char got[4];
    // The tag's array has a fifth element for the terminator, which takes no part. Fewer than four
    // bytes left throws rather than answering false.
    Read(got, 4);
    return std::memcmp(got, tag, 4) == 0;
}

void KelArchive::Skip(std::size_t size)
{
    RequireLoading();
    // Skipping exactly the bytes left is allowed and ends at the end; one more throws with the
    // position unchanged.
    if (size > GetBytesLeft()) {
        throw KelArchiveException(KelArchiveException::Cause::BadSeek, "skip past the end of the archive");
    }
    m_position += size;
}

void KelArchive::FailBadSeek()
{
    throw KelArchiveException(KelArchiveException::Cause::BadSeek, "seek past the end of the archive");
}
