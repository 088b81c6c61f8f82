#pragma once
// The document archive: little-endian values over a memory buffer, loaded from or saved to a file as a
// whole. Loading reads the file into memory once, so positions, skips and the bytes left are exact.
// Failures are typed exceptions: KelArchiveException for the archive itself, KelUserException (or
// KelLoadError with its message) once a reader wants the load to end. A loading archive carries the
// report of its load, where readers leave what the caller is to show.

#include "core/KelLoadReport.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

class KelArchiveException : public std::runtime_error {
public:
    enum class Cause {
        EndOfFile,    // a read past the end of the data
        BadSeek,      // a seek or skip outside the data
        FileError,    // the file could not be opened, read or written
        ReadOnlyFile, // the file to be replaced is read-only; it was left as it was
        WrongMode,    // a read on a storing archive or a write on a loading one
        BadIndex,     // a stored kind or index that no reader or writer knows
    };
    KelArchiveException(Cause cause, const std::string& what) : std::runtime_error(what), m_cause(cause) {}
    Cause GetCause() const { return m_cause; }

private:
    Cause m_cause;
};

class KelArchive {
public:
    // A storing archive into memory.
    KelArchive();
    // A loading archive over a copy of the bytes.
    explicit KelArchive(std::vector<std::uint8_t> bytes);
    explicit KelArchive(std::span<const std::uint8_t> bytes);
    // A loading archive over the caller's bytes, which must outlive it.
    static KelArchive Borrowing(std::span<const std::uint8_t> bytes);
    // A copy owns its bytes, whatever the original reads from.
    KelArchive(const KelArchive& other);
    KelArchive& operator=(const KelArchive& other);
    KelArchive(KelArchive&&) = default;
    KelArchive& operator=(KelArchive&&) = default;

    static KelArchive LoadFile(const std::string& path);
    // Writes the stored bytes to a temporary file beside `path` and renames it over, so a failed save
    // leaves the old file intact; an existing file keeps its permissions, a link stays a link, and a
    // read-only file is refused (ReadOnlyFile).
    void SaveFile(const std::string& path) const;

    bool IsLoading() const { return m_loading; }
    bool IsStoring() const { return !m_loading; }

    // The file name of a file archive (empty for memory), for messages.
    const std::string& GetFileName() const { return m_fileName; }

    // The report readers add to: the one attached by the caller of the load (it must outlive the read),
    // else the archive's own. An archive over part of another's bytes is given the outer one's.
    void AttachLoadReport(KelLoadReport* report) { m_attachedReport = report; }
    KelLoadReport& GetLoadReport() { return m_attachedReport ? *m_attachedReport : m_ownReport; }

    // Storing. Reserve takes the room of a known size at once (a document knows its file size).
    void Reserve(std::size_t size);
    void Write(const void* data, std::size_t size)
    {
        if (size) {
            std::memcpy(Extend(size), data, size);
        }
    }
    // The next `size` bytes, for the caller to fill in place (a value built in a local buffer and copied
    // costs a stalled load on every item).
    std::uint8_t* Extend(std::size_t size)
    {
        RequireStoring();
        if (size > m_room - m_stored) {
            MakeRoom(size);
        }
        std::uint8_t* at = m_buffer.get() + m_stored;
        m_stored += size;
        return at;
    }
    void WriteU8(std::uint8_t v) { Write(&v, 1); }
    void WriteU16(std::uint16_t v);
    void WriteU32(std::uint32_t v)
    {
        std::uint8_t* b = Extend(4);
        for (int i = 0; i < 4; ++i) {
            b[i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }
    void WriteI16(std::int16_t v) { WriteU16(static_cast<std::uint16_t>(v)); }
    void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
    void WriteU64(std::uint64_t v);
    void WriteDouble(double v);
    void WriteTag(const char (&tag)[5]) { Write(tag, 4); }
    const std::vector<std::uint8_t>& GetBytes() const;

    // Loading. Read fails whole (nothing consumed) when fewer bytes are left; ReadSome copies what is
    // there and answers the count, as the framework's Read does.
    void Read(void* data, std::size_t size)
    {
        RequireLoading();
        if (size > GetBytesLeft()) {
            FailEndOfFile();
        }
        if (size) {
            std::memcpy(data, m_data + m_position, size);
        }
        m_position += size;
    }
    // The next `size` bytes read in place: a pointer into the archive, valid while it lives.
    const std::uint8_t* Take(std::size_t size)
    {
        RequireLoading();
        if (size > GetBytesLeft()) {
            FailEndOfFile();
        }
        const std::uint8_t* at = m_data + m_position;
        m_position += size;
        return at;
    }
    // The bytes not read yet of a loading archive, in place, without consuming them.
    std::span<const std::uint8_t> PeekRest() const
    {
        RequireLoading();
        return {m_data + m_position, m_size - m_position};
    }
    std::size_t ReadSome(void* data, std::size_t size);
    std::uint8_t ReadU8();
    std::uint16_t ReadU16();
    std::uint32_t ReadU32()
    {
        std::uint8_t b[4];
        Read(b, 4);
        return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
               (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    }
    std::int16_t ReadI16() { return static_cast<std::int16_t>(ReadU16()); }
    std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
    std::uint64_t ReadU64();
    double ReadDouble();
    std::vector<std::uint8_t> ReadBytes(std::size_t size);
    // Compares the next four bytes with `tag`; they are consumed either way.
    bool ReadTagIs(const char (&tag)[5]);

    void Skip(std::size_t size);
    void Seek(std::size_t position)
    {
        RequireLoading();
        if (position > m_size) {
            FailBadSeek();
        }
        m_position = position;
    }
    std::size_t GetPosition() const { return m_position; }
    std::size_t GetLength() const { return m_loading ? m_size : m_stored; }
    std::size_t GetBytesLeft() const { return m_loading ? m_size - m_position : 0; }

private:
    // The checks of every read and write stay inline; their failures are not.
    void RequireLoading() const
    {
        if (!m_loading) {
            FailWrongMode();
        }
    }
    void RequireStoring() const
    {
        if (m_loading) {
            FailWrongMode();
        }
    }
    // Grows the room for writes by at least `size` bytes, geometrically.
    void MakeRoom(std::size_t size);
    [[noreturn]] void FailWrongMode() const;
    [[noreturn]] static void FailEndOfFile();
    [[noreturn]] static void FailBadSeek();

    // A storing archive holds its bytes in the first m_stored of m_buffer and keeps the rest as room, left
    // unfilled, so that a write of a few bytes is a copy and no resize. A loading archive reads m_data:
    // its own m_bytes, a file read into m_buffer, or the caller's bytes.
    std::unique_ptr<std::uint8_t[]> m_buffer;
    std::size_t m_room = 0;
    std::size_t m_stored = 0;
    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    // The bytes of a loading archive made from a vector; GetBytes fills it where the bytes are elsewhere.
    mutable std::vector<std::uint8_t> m_bytes;
    mutable bool m_bytesGiven = false;
    std::size_t m_position = 0;
    bool m_loading;
    std::string m_fileName;
    KelLoadReport m_ownReport;
    KelLoadReport* m_attachedReport = nullptr;
};
