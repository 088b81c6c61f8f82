/*
 * Reads a chunked "MMMD" file and reports the moments when its scrolling banner effects need too
 * many copies drawn at once. Control runs from QuorContentChecker through Run::Execute: the whole
 * file is loaded and its framing and CRC checked, then each graphics track is turned into image
 * sizes and timed events. Events carrying a banner effect become Banner entries with a copy count,
 * and the copies running at the same time are summed against a limit set by the edition.
 * Structures that overrun their bytes throw Broken, which Execute turns into one report line and a
 * result of -1. The settings are shared by all runs, so one mutex covers both changing them and a
 * whole run.
 */
#include "content/analyser/QuorContentChecker.h"

#include "content/builder/QuorCrc16.h"
#include "content/builder/QuorGraphicsChunks.h"
#include "platform/KelCodePage.h"
#include "platform/KelCodePageConvert.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kMaxTimePoints = 1024;
// Limits only how many numbers a load line lists; the copy sum on that line still counts every
// running banner.
constexpr std::size_t kMaxLoadBanners = 32;
constexpr std::size_t kTextCap = 256;
// A banner with fewer copies than this is dropped before any summing, so many small banners
// together never reach the limit.
constexpr int kBannerThreshold = 5;

// The two values belong together: SetCheckerEdition derives copyLimit from edition, and these
// defaults match what it sets for 34.
struct Settings {
    int edition = 34;
    int copyLimit = 11;
};
// Read throughout a run without further locking, because the caller of Run holds g_runLock from
// start to end.
Settings g_settings;
std::mutex g_runLock;

struct EventRecord {
    std::int64_t time;
    // Offset of the event's code byte in the file buffer; ReadBanner parses the event again from
    // the byte after it.
    std::size_t pos;
};

struct ObjectRecord {
    int number;
    int kind; // 0 bitmap, 1 JPEG, 2 PNG, 3 unknown
    int width;
    int height;
};

// One banner effect, with times in milliseconds. It runs over the half-open span from start to
// start + life, so a banner ending at the moment another starts does not overlap it.
struct Banner {
    int number = 0;
    std::int64_t start = 0;
    std::int64_t life = 0;
    std::string name;
    // Height for a vertical banner, width otherwise; ReadBanner never returns a banner where it is
    // zero or less, since it is used as a divisor.
    int extent = 0;
    std::uint32_t window = 0;
    std::uint32_t period = 0;
    std::int64_t copies = 0;
    bool marked = false;
};

// A structure past the end of its bytes: ends the run with one line of ours.
struct Broken {
    // Only the pointer is kept, so pass a string literal. Execute completes the sentence, so the
    // text should be a noun phrase such as "PNG header".
    const char* what;
};

// Big-endian read without a bounds check: the caller must already know that p + 3 lies inside the
// buffer.
std::uint32_t Be32(const Bytes& b, std::size_t p)
{
    return (std::uint32_t{b[p]} << 24) | (std::uint32_t{b[p + 1]} << 16) | (std::uint32_t{b[p + 2]} << 8) | b[p + 3];
}

// A reader over [pos, end) of the buffer.
class Cursor {
public:
    // The end is cut to the buffer size, but pos may lie beyond it; such a cursor simply counts as
    // being at its end. The buffer is held by reference and must outlive the cursor.
    Cursor(const Bytes& b, std::size_t pos, std::size_t end) : m_b(b), m_pos(pos), m_end(std::min(end, b.size())) {}

    bool AtEnd() const { return m_pos >= m_end; }
    std::size_t Pos() const { return m_pos; }
    // The comparison keeps the unsigned subtraction from wrapping when the position starts out
    // past the end.
    std::size_t Left() const { return m_end > m_pos ? m_end - m_pos : 0; }
    std::uint8_t Byte(const char* what)
    {
        if (AtEnd()) {
            throw Broken{what};
        }
        return m_b[m_pos++];
    }
    std::uint8_t Peek(const char* what) const
    {
        if (AtEnd()) {
            throw Broken{what};
        }
        return m_b[m_pos];
    }
    // nullopt for a malformed number (no bytes taken).
    std::optional<std::uint32_t> VarNum()
    {
        if (AtEnd()) {
            return std::nullopt;
        }
        const std::uint8_t first = m_b[m_pos];
        if (first < 0x80) {
            ++m_pos;
            return first;
        }
        // A second byte with its top bit set would mean a third byte; numbers stop at two, so that
        // is malformed too.
        if (Left() < 2 || m_b[m_pos + 1] >= 0x80) {
            return std::nullopt;
        }
        m_pos += 2;
        // The added 1 makes two-byte numbers begin where one-byte numbers stop: 0x80 0x00 is 128,
        // 0x81 0x05 is (1 + 1) * 128 + 5 = 261, and the largest, 0xFF 0x7F, is 16511.
        return ((first & 0x7Fu) + 1) * 128 + (m_b[m_pos - 1] & 0x7Fu);
    }
    // For places where a bad number ends the run as Broken; ReadSequence uses VarNum directly
    // because it reports its own message.
    std::uint32_t VarNumOr(const char* what)
    {
        const auto v = VarNum();
        if (!v) {
            throw Broken{what};
        }
        return *v;
    }
    // One byte below 0xE0 is the value itself, 0 to 223. Otherwise the low four bits and the next
    // byte form a signed 12-bit value: 0xE0 0xE6 gives 230, and 0xEF 0xF6 gives 0xFF6 - 0x1000 =
    // -10.
    std::int32_t Coord(const char* what)
    {
        const std::uint8_t first = Byte(what);
        if (first < 0xE0) {
            return first;
        }
        const std::int32_t value = ((first & 0x0F) << 8) | Byte(what);
        return value >= 0x800 ? value - 0x1000 : value;
    }
    void Skip(std::size_t n, const char* what)
    {
        // Compared with what is left rather than by adding to the position, so a huge length
        // cannot wrap around and pass.
        if (n > Left()) {
            throw Broken{what};
        }
        m_pos += n;
    }

private:
    const Bytes& m_b;
    std::size_t m_pos;
    std::size_t m_end;
};

// The builder's table; a code outside it gives -1 ms per tick, so the track's times turn negative.
int MsPerTick(int code)
{
    return static_cast<int>(QuorMsPerTick(code).value_or(static_cast<std::uint32_t>(-1)));
}

bool IsSjisLead(std::uint8_t b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Shift-JIS bytes of a JIS-style stream, capped at the 256 bytes the conversion holds.
int JisStreamByteCount(const std::uint8_t* text, std::size_t size)
{
    enum { kSingle, kDouble, kPictogram } mode = kSingle;
    std::size_t count = 0;
    for (std::size_t i = 0; i < size && count < kTextCap;) {
        const std::uint8_t b = text[i];
        if (b == 0x0E || b == 0x0F) {
            mode = kSingle;
            ++i;
        } else if (b == 0x1B && i + 2 < size && (text[i + 1] == 0x24 || text[i + 1] == 0x26 || text[i + 1] == 0x28)) {
            const std::uint8_t kind = text[i + 1];
            const std::uint8_t third = text[i + 2];
            if ((kind == 0x24 || kind == 0x26) && (third == 0x40 || third == 0x42)) {
                mode = kDouble;
            } else if (kind == 0x24 && (third == 0x45 || third == 0x46 || third == 0x47 || third == 0x4F ||
                                        third == 0x50 || third == 0x51)) {
                mode = kPictogram;
            } else if (kind == 0x28 && (third == 0x42 || third == 0x4A)) {
                mode = kSingle;
            }
            i += 3;
        } else if (mode == kDouble) {
            count += 2;
            i += 2;
        } else if (mode == kPictogram) {
            // Here a single stream byte stands for a two-byte character, so the count grows by two
            // while the input moves by one.
            count += 2;
            ++i;
        } else if (IsSjisLead(b) && i + 1 < size) {
            count += 2;
            i += 2;
        } else {
            count += 1;
            ++i;
        }
    }
    // A two-byte character met at a count of 255 takes it to 257, so the cap is applied once more.
    return static_cast<int>(std::min(count, kTextCap));
}

// Bytes the UTF-8 text takes in code page 0, found by going through UTF-16. A failed conversion in
// either direction counts as 0 bytes, which later makes the banner's width invalid.
int AnsiByteCount(const std::uint8_t* text, std::size_t size)
{
    const char* source = reinterpret_cast<const char*>(text);
    const int n = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
    // This first call has no output buffer; its result sizes the buffer that the second call
    // fills.
    const int units = KelMultiByteToWide(kKelCodePageUtf8, source, n, nullptr, 0);
    if (units <= 0) {
        return 0;
    }
    std::vector<std::uint16_t> wide(static_cast<std::size_t>(units));
    KelMultiByteToWide(kKelCodePageUtf8, source, n, wide.data(), units);
    std::vector<std::uint16_t> plain;
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const std::uint16_t u = wide[i];
        // A surrogate pair becomes one U+25A0, so a character outside the basic plane is counted
        // once and not as two units. A lone surrogate is replaced in the same way below.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF) {
            plain.push_back(0x25A0);
            ++i;
        } else {
            plain.push_back(u >= 0xD800 && u <= 0xDFFF ? 0x25A0 : u);
        }
    }
    return std::max(0, KelWideToMultiByte(0, plain.data(), static_cast<int>(plain.size()), nullptr, 0));
}

// The edition decides how the text bytes are read: UTF-8 for 16 and 64, taken as they are for 48,
// and a JIS-style stream for every other value.
int TextByteCount(const std::uint8_t* text, std::size_t size, int edition)
{
    if (edition == 16 || edition == 64) {
        return AnsiByteCount(text, size);
    }
    if (edition == 48) {
        return static_cast<int>(size);
    }
    return JisStreamByteCount(text, size);
}

// The format must take exactly two ints, seconds and then tenths. Adding 50 before splitting lets
// the rounding carry into the seconds: 1960 becomes 2010 and prints as 2 and 0, and 1249 becomes
// 1299 and prints as 1 and 2.
std::string SecondsAndTenths(std::int64_t ms, const char* format)
{
    const std::int64_t rounded = ms + 50;
    char out[48];
    std::snprintf(out, sizeof out, format, static_cast<int>(rounded / 1000), static_cast<int>((rounded % 1000) / 100));
    return out;
}

// State for checking one file. The total time, warning counts, heading flag and last printed
// columns carry over from one graphics track to the next, while the objects and the tick length
// are replaced for each track.
class Run {
public:
    Run(std::FILE* report, std::FILE* error, const char* label) : m_report(report), m_error(error), m_label(label) {}

    // Returns 0 when no load line was written, 1 when at least one was, and -1 when the file could
    // not be read through. Framing is checked first because the later stages index chunk headers
    // without checking them again.
    int Execute(std::FILE* in)
    {
        if (!ReadFile(in) || !CheckFraming()) {
            return -1;
        }
        try {
            return Analyse();
        } catch (const Broken& broken) {
            // Lines already written for earlier tracks stay in the report, but the closing totals
            // are not printed.
            ReportLine(std::string(broken.what) + " runs past the end of its bytes\n");
            return -1;
        }
    }

private:
    // Adds the label but no line break; the text must bring its own.
    void ReportLine(const std::string& text)
    {
        std::fprintf(m_report, "%s:%s", m_label.c_str(), text.c_str());
    }

    bool ReadFile(std::FILE* in)
    {
        std::uint8_t header[8];
        if (in == nullptr || std::fread(header, 1, 8, in) != 8) {
            ReportLine("File Header Read Error\n");
            return false;
        }
        if (std::memcmp(header, "MMMD", 4) != 0) {
            ReportLine("Data Format Error (not QUOR File)\n");
            return false;
        }
        // The header stays at the front of the buffer, so every offset kept later is also an
        // offset in the file.
        m_buffer.assign(header, header + 8);
        m_size = Be32(m_buffer, 4);
        // Grown as the bytes arrive: a size the stream cannot back is never allocated at once.
        std::uint8_t block[65536];
        std::size_t wanted = m_size;
        while (wanted > 0) {
            const std::size_t got = std::fread(block, 1, std::min(wanted, sizeof block), in);
            if (got == 0) {
                break;
            }
            // Only the bytes the header announces are taken; anything after them in the stream is
            // left unread.
            m_buffer.insert(m_buffer.end(), block, block + got);
            wanted -= got;
        }
        if (wanted != 0) {
            m_buffer.clear();
            ReportLine("File Body Read Error\n");
            return false;
        }
        return true;
    }

    bool CheckFraming()
    {
        // The announced size includes the two CRC bytes at the end, so anything smaller cannot be
        // valid.
        if (m_size < 2) {
            ReportLine("QUOR Data is broken\n");
            return false;
        }
        // The buffer holds 8 + m_size bytes, and this is that less the two CRC bytes. The CRC
        // covers everything before it, header included, and is stored high byte first.
        const std::size_t end = m_size + 6;
        const std::uint16_t crc = QuorCrc16(std::span(m_buffer.data(), end));
        if (crc != ((m_buffer[end] << 8) | m_buffer[end + 1])) {
            ReportLine("CRC Check Error\n");
            return false;
        }
        std::size_t pos = 8;
        bool cnti = false;
        std::uint64_t trackSizes = 0;
        while (pos < end) {
            // The left test must come first: it guarantees that subtracting the 8 header bytes on
            // the right does not wrap.
            if (end - pos < 8 || Be32(m_buffer, pos + 4) > end - pos - 8) {
                ReportLine("QUOR Data is broken\n");
                return false;
            }
            const std::uint32_t size = Be32(m_buffer, pos + 4);
            const char* id = reinterpret_cast<const char*>(&m_buffer[pos]);
            if (std::memcmp(id, "CNTI", 4) == 0) {
                // An unknown chunk is only reported and skipped, but a file without this one is
                // rejected.
                cnti = true;
            } else if (std::memcmp(id, "OPDA", 4) == 0) {
            } else if (std::memcmp(id, "MSTR", 4) == 0 || std::memcmp(id, "MTR", 3) == 0 ||
                       std::memcmp(id, "ATR", 3) == 0) {
                // The 8 header bytes are counted as well, so a track with an empty body still
                // makes the sum nonzero and passes the test below.
                trackSizes += size + 8u;
            } else if (std::memcmp(id, "GTR", 3) == 0) {
                trackSizes += size + 8u;
                // Offset of the chunk header, not of its body; Analyse adds the 8 itself.
                m_graphics.push_back(pos);
            } else {
                char line[40];
                std::snprintf(line, sizeof line, "Unknown Chunk:%08x\n", Be32(m_buffer, pos));
                ReportLine(line);
            }
            pos += 8 + size;
        }
        if (!cnti) {
            ReportLine("Contents Info Chunk is not found\n");
            return false;
        }
        if (trackSizes == 0) {
            ReportLine("Valid Track Chunk is not found\n");
            return false;
        }
        return true;
    }

    int Analyse()
    {
        for (const std::size_t chunk : m_graphics) {
            const std::size_t bodyStart = chunk + 8;
            const std::size_t bodyEnd = bodyStart + Be32(m_buffer, chunk + 4);
            if (bodyEnd - bodyStart < 6) {
                throw Broken{"Graphics track header"};
            }
            // Must be set before the sequences are read and the banners built, as both turn ticks
            // into milliseconds with it.
            m_msPerTick = MsPerTick(m_buffer[bodyStart + 4]);
            m_objects.clear();
            std::vector<EventRecord> events;
            std::vector<std::pair<std::size_t, std::size_t>> sequences;
            // Byte 5 of the track header gives the number of extra bytes that follow it, and the
            // sub-chunks start after those.
            Cursor walk(m_buffer, bodyStart + 6 + m_buffer[bodyStart + 5], bodyEnd);
            if (bodyStart + 6 + m_buffer[bodyStart + 5] > bodyEnd) {
                throw Broken{"Graphics track header"};
            }
            while (!walk.AtEnd()) {
                const std::size_t at = walk.Pos();
                // Stepping over the header first proves that its 8 bytes are there before the size
                // is read out of it.
                walk.Skip(8, "Graphics sub-chunk");
                const std::uint32_t size = Be32(m_buffer, at + 4);
                walk.Skip(size, "Graphics sub-chunk");
                if (std::memcmp(&m_buffer[at], "Gimd", 4) == 0) {
                    ReadObjects(at + 8, at + 8 + size);
                } else if (std::memcmp(&m_buffer[at], "Gsq", 3) == 0) {
                    sequences.emplace_back(at + 8, at + 8 + size);
                }
            }
            for (const auto& [from, to] : sequences) {
                if (!ReadSequence(from, to, events)) {
                    return -1;
                }
            }
            // Merges the events of all sequences into one timeline. BannerLoad depends on
            // ascending start times, and the stable sort keeps events with equal times in the
            // order they were read.
            std::stable_sort(events.begin(), events.end(),
                             [](const EventRecord& a, const EventRecord& b) { return a.time < b.time; });
            if (!events.empty()) {
                BannerLoad(events);
            }
        }
        if (m_warnings > 0) {
            // The number printed is the count of load lines over the limit, not of separate
            // banners.
            std::fprintf(m_report, "\n[Total] Banner: %d%s\n", m_warnings, m_warnings == 1 ? "count " : "counts ");
            std::fprintf(m_report, "[WarningTime / TotalTime]  %s%s", SecondsAndTenths(m_warningTime, "%5d.%ds /").c_str(),
                         SecondsAndTenths(m_totalTime, "%5d.%ds\n").c_str());
            return 1;
        }
        return 0;
    }

    void ReadObjects(std::size_t from, std::size_t to)
    {
        Cursor walk(m_buffer, from, to);
        while (!walk.AtEnd()) {
            const std::size_t at = walk.Pos();
            walk.Skip(8, "Image sub-chunk");
            const std::uint32_t size = Be32(m_buffer, at + 4);
            walk.Skip(size, "Image sub-chunk");
            // Valid even for an empty record at the very end of the data, because the two CRC
            // bytes still follow it in the buffer.
            const std::uint8_t* body = &m_buffer[at + 8];
            // The fourth byte of the sub-chunk's id is the object number, and only the first three
            // tell its format.
            ObjectRecord record{m_buffer[at + 3], 3, 0, 0};
            if (std::memcmp(&m_buffer[at], "Gig", 3) == 0) {
                ReadImage(body, size, record);
            } else if (std::memcmp(&m_buffer[at], "Gbm", 3) == 0) {
                if (size < 4) {
                    throw Broken{"Bitmap header"};
                }
                record.kind = 0;
                // Width and height are 12 bits each and share the middle byte: 0x07 0x80 0x78
                // gives 0x078 = 120 for both.
                record.width = (body[1] << 4) | (body[2] >> 4);
                record.height = ((body[2] & 0x0F) << 8) | body[3];
            } else {
                std::fprintf(stderr, "Unknown Image Format\n");
                continue;
            }
            // A newer record before older ones of its number.
            const auto place = std::lower_bound(m_objects.begin(), m_objects.end(), record.number,
                                                [](const ObjectRecord& r, int n) { return r.number < n; });
            // Keeps the list sorted by number, which the binary search in FindObject needs.
            m_objects.insert(place, record);
        }
    }

    // Takes only the pixel size from the headers. When the size is not found, width and height
    // stay 0 and the record is still kept, so a banner using it is later turned down as invalid.
    void ReadImage(const std::uint8_t* body, std::size_t size, ObjectRecord& record)
    {
        if (size >= 4 && body[0] == 0xFF && body[1] == 0xD8 && body[2] == 0xFF && body[3] == 0xE0) {
            std::size_t pos = 2;
            while (pos + 4 <= size) {
                const unsigned marker = (body[pos] << 8) | body[pos + 1];
                const std::size_t length = (body[pos + 2] << 8) | body[pos + 3];
                // Baseline and progressive frame headers; both hold the height before the width,
                // after the length and one precision byte.
                if (marker == 0xFFC0 || marker == 0xFFC2) {
                    if (pos + 2 + 7 > size) {
                        throw Broken{"JPEG frame segment"};
                    }
                    record.height = (body[pos + 2 + 3] << 8) | body[pos + 2 + 4];
                    record.width = (body[pos + 2 + 5] << 8) | body[pos + 2 + 6];
                    record.kind = 1;
                    return;
                }
                // The stored length includes its own two bytes but not the marker's. Even a length
                // of 0 moves forward by 2, so the loop ends.
                pos += 2 + length;
            }
            std::fprintf(stderr, "Unsupported JPEG Format [ID:%d]\n", record.number);
            record.kind = 3;
        } else if (size >= 4 && body[0] == 0x89 && body[1] == 0x50 && body[2] == 0x4E && body[3] == 0x47) {
            record.kind = 2;
            if (size < 24) {
                throw Broken{"PNG header"};
            }
            if (std::memcmp(body + 12, "IHDR", 4) != 0) {
                std::fprintf(stderr, "Unknown Image Format Type(PNG)\n");
                return;
            }
            // Be32 works on a Bytes buffer, so the first 24 bytes are copied; width is at 16 and
            // height at 20.
            const Bytes head(body, body + 24);
            // Limited to the largest int, as a bigger value would turn negative in the cast.
            record.width = static_cast<int>(std::min<std::uint32_t>(Be32(head, 16), 0x7FFFFFFF));
            record.height = static_cast<int>(std::min<std::uint32_t>(Be32(head, 20), 0x7FFFFFFF));
        } else {
            std::fprintf(stderr, "Unknown Image Format Type\n");
            record.kind = 3;
        }
    }

    // Each event follows a delta from the previous one, so times are running sums. False means a
    // malformed number, which has already been reported.
    bool ReadSequence(std::size_t from, std::size_t to, std::vector<EventRecord>& events)
    {
        Cursor walk(m_buffer, from, to);
        std::int64_t time = 0;
        while (!walk.AtEnd()) {
            const auto delta = walk.VarNum();
            if (!delta) {
                ReportLine("Duration Format Error\n");
                return false;
            }
            time += static_cast<std::int64_t>(*delta) * m_msPerTick;
            const std::size_t at = walk.Pos();
            const std::uint8_t code = walk.Byte("Sequence event");
            // Code 0 only moves the time on, so it is not recorded, yet its delta still counts
            // towards the total time.
            if (code != 0) {
                events.push_back({time, at});
            }
            // Codes below 32 are a single byte; from 32 on a length and that many bytes follow.
            if (code >= 32) {
                const auto length = walk.VarNum();
                if (!length) {
                    ReportLine("Duration Format Error\n");
                    return false;
                }
                walk.Skip(*length, "Sequence event");
            }
        }
        m_totalTime = std::max(m_totalTime, time);
        return true;
    }

    // Returns the first match, which is the record read last for that number, or null if there is
    // none. The pointer is valid only until m_objects changes.
    const ObjectRecord* FindObject(int number) const
    {
        const auto it = std::lower_bound(m_objects.begin(), m_objects.end(), number,
                                         [](const ObjectRecord& r, int n) { return r.number < n; });
        return it != m_objects.end() && it->number == number ? &*it : nullptr;
    }

    // Name and size of an event's object from its kind byte and body.
    void Measure(std::uint8_t kind, const Bytes& body, std::string& name, int& width, int& height) const
    {
        width = height = 0;
        char text[24];
        const auto object = [&](const char* format) {
            const int number = body.empty() ? 0 : body[0];
            std::snprintf(text, sizeof text, format, number);
            name = text;
            if (const ObjectRecord* r = FindObject(number)) {
                width = r->width;
                height = r->height;
            }
        };
        switch (kind) {
        case 1:
            name = "Text";
            // Each byte counts as 6 wide, so a two-byte character takes 12, the same as the line
            // height.
            width = 6 * TextByteCount(body.data(), body.size(), g_settings.edition);
            height = 12;
            break;
        case 2: object("Bmp(%d)"); break;
        case 3: object("Img(%d)"); break;
        case 4: {
            name = "Rect";
            Cursor c(body, 0, body.size());
            width = static_cast<int>(c.VarNumOr("Rectangle"));
            height = static_cast<int>(c.VarNumOr("Rectangle"));
            break;
        }
        case 5: {
            name = "TextBlk";
            Cursor c(body, 0, body.size());
            const int blockWidth = c.Coord("Text block");
            const std::uint32_t spacing = c.VarNumOr("Text block");
            c.Byte("Text block");
            const auto lines = std::count(body.begin() + static_cast<long>(c.Pos()), body.end(), '\n');
            // Zero or a negative width is measured back from 120: -10 gives 110 and 0 gives 120.
            width = blockWidth > 0 ? blockWidth : 120 + blockWidth;
            // Each newline adds a line to the first one: two newlines with a spacing of 2 give 3 *
            // (2 + 12) = 42.
            height = static_cast<int>((1 + lines) * (spacing + 12));
            break;
        }
        case 6: name = "ImgTile"; width = 120; height = 130; break;
        case 7: name = "BmpTile"; width = 120; height = 130; break;
        default: name = "Unknown"; break;
        }
    }

    // Gives nullopt when the event has no effect with code 131, or when the measured extent is not
    // positive.
    std::optional<Banner> ReadBanner(const EventRecord& event)
    {
        // Stops short of the two CRC bytes, so an event cannot be read into them.
        Cursor head(m_buffer, event.pos + 1, m_buffer.size() - 2);
        const std::uint32_t length = head.VarNumOr("Event record");
        Cursor c(m_buffer, head.Pos(), head.Pos() + length);
        if (length > head.Left()) {
            throw Broken{"Event record"};
        }
        const std::uint32_t duration = c.VarNumOr("Event record");
        // An optional byte may stand before the two coordinates. It has to be taken here, or Coord
        // would read it as the first half of a two-byte value and shift everything after it.
        if (c.Peek("Event record") >= 0xF0) {
            c.Byte("Event record");
        }
        c.Coord("Event record");
        c.Coord("Event record");
        const std::uint8_t kind = c.Byte("Event body");
        const std::uint32_t bodyLength = c.VarNumOr("Event body");
        const std::size_t bodyAt = c.Pos();
        c.Skip(bodyLength, "Event body");
        const Bytes body(m_buffer.begin() + static_cast<long>(bodyAt),
                         m_buffer.begin() + static_cast<long>(bodyAt + bodyLength));
        while (!c.AtEnd()) {
            const std::uint8_t code = c.Byte("Effect");
            const std::uint32_t effectLength = c.VarNumOr("Effect");
            const std::size_t effectAt = c.Pos();
            c.Skip(effectLength, "Effect");
            // Other effects are stepped over by their length, and the first one with this code
            // decides the result.
            if (code != 131) {
                continue;
            }
            Cursor e(m_buffer, effectAt, effectAt + effectLength);
            const std::uint8_t flags = e.Byte("Banner effect");
            e.Byte("Banner effect");
            Banner banner;
            banner.window = e.VarNumOr("Banner effect");
            banner.period = e.VarNumOr("Banner effect");
            banner.start = event.time;
            banner.life = static_cast<std::int64_t>(duration) * m_msPerTick;
            int width = 0;
            int height = 0;
            Measure(kind, body, banner.name, width, height);
            const bool vertical = (flags & 0x08) != 0;
            banner.extent = vertical ? height : width;
            if (banner.extent <= 0) {
                std::fprintf(m_error, "%s:%s:%d is invalid\n", m_label.c_str(), vertical ? "Height" : "Width",
                             banner.extent);
                return std::nullopt;
            }
            const std::int64_t e64 = banner.extent;
            // With a period no larger than the extent, this is the window divided by the extent,
            // rounded up: window 240 and extent 48 give 5. A larger period is used as the divisor
            // instead and the result doubled: period 60 gives 2 * 4 = 8. In that branch the period
            // exceeds a positive extent, so it cannot be zero.
            banner.copies = banner.period <= e64 ? (banner.window + e64 - 1) / e64
                                                 : 2 * ((banner.window + banner.period - 1) / std::int64_t{banner.period});
            return banner;
        }
        return std::nullopt;
    }

    // Works in two passes: first it finds the banners that take part in any overload and drops the
    // rest, then it writes the list and the load over time for those left.
    void BannerLoad(const std::vector<EventRecord>& events)
    {
        std::vector<Banner> banners;
        for (const EventRecord& event : events) {
            const std::uint8_t code = m_buffer[event.pos];
            if (code < 64 || code > 127) {
                continue;
            }
            if (auto banner = ReadBanner(event); banner && banner->copies >= kBannerThreshold) {
                banner->number = static_cast<int>(banners.size()) + 1;
                banners.push_back(std::move(*banner));
            }
        }
        for (std::size_t i = 0; i < banners.size(); ++i) {
            // Among banners starting together only the last is examined, so that the sum includes
            // all of them.
            if (i + 1 < banners.size() && banners[i + 1].start == banners[i].start) {
                continue;
            }
            std::int64_t sum = 0;
            for (std::size_t j = 0; j <= i; ++j) {
                if (banners[j].start + banners[j].life > banners[i].start) {
                    sum += banners[j].copies;
                }
            }
            // Load can only rise where a banner starts, so testing at the starts is enough. With a
            // limit of 11, a banner of 6 copies from 0 to 2000 and one of 5 starting at 1000 reach
            // 11 at 1000, and both are marked.
            if (sum >= g_settings.copyLimit) {
                for (std::size_t j = 0; j <= i; ++j) {
                    if (banners[j].start + banners[j].life > banners[i].start) {
                        banners[j].marked = true;
                    }
                }
            }
        }
        std::erase_if(banners, [](const Banner& b) { return !b.marked; });
        if (banners.empty()) {
            return;
        }
        // Numbers are given again after the removal, so the list and the load lines both count
        // from 1 without gaps.
        for (std::size_t i = 0; i < banners.size(); ++i) {
            banners[i].number = static_cast<int>(i) + 1;
        }
        std::vector<std::int64_t> points;
        for (const Banner& b : banners) {
            points.push_back(b.start);
            // An end past the total time is cut back to it, so the last interval is not counted
            // beyond the end of the content.
            points.push_back(std::min(b.start + b.life, m_totalTime));
        }
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        WriteBannerList(banners);
        if (points.size() > kMaxTimePoints) {
            points.resize(kMaxTimePoints);
            ReportLine("More than 1024 time points: the first 1024 are read\n");
        }
        WriteLoadLines(banners, points);
    }

    void WriteBannerList(const std::vector<Banner>& banners)
    {
        // The heading appears once per run, before the first list, however many tracks produce
        // one.
        if (!m_headingWritten) {
            std::fprintf(m_report, "=====< %s >=====\n", m_label.c_str());
            m_headingWritten = true;
        }
        for (const Banner& b : banners) {
            char obj[32];
            std::snprintf(obj, sizeof obj, "%d(%u)", b.extent, b.period);
            std::fprintf(m_report, "[%2d] Time:%-8lld", b.number, static_cast<long long>(b.start));
            std::fprintf(m_report, "Event:%-9sWin:%-6uObj:%-7sCopy:%lld", b.name.c_str(), b.window, obj,
                         static_cast<long long>(b.copies));
            // The duration is added only for a banner that reaches the limit by itself.
            if (b.copies >= g_settings.copyLimit) {
                std::fprintf(m_report, "%s", SecondsAndTenths(b.life, "  (%3d.%ds)").c_str());
            }
            std::fprintf(m_report, "\n");
        }
        std::fprintf(m_report, "\n");
    }

    // The load is constant between neighbouring points, so each point stands for the interval up
    // to the next one. The last point has no successor and gets a length of 0.
    void WriteLoadLines(const std::vector<Banner>& banners, const std::vector<std::int64_t>& points)
    {
        for (std::size_t k = 0; k < points.size(); ++k) {
            const std::int64_t t = points[k];
            if (t >= m_totalTime) {
                continue;
            }
            const std::int64_t d = k + 1 < points.size() ? points[k + 1] - t : 0;
            std::vector<int> active;
            std::int64_t sum = 0;
            for (const Banner& b : banners) {
                if (b.start <= t && b.start + b.life > t) {
                    active.push_back(b.number);
                    sum += b.copies;
                }
            }
            if (sum < g_settings.copyLimit) {
                continue;
            }
            ++m_warnings;
            m_warningTime += d;
            std::fprintf(m_report, "T:%-8lld%sCopy:%-6lld( ", static_cast<long long>(t),
                         SecondsAndTenths(d, "(%5d.%ds)   ").c_str(), static_cast<long long>(sum));
            const bool capped = active.size() > kMaxLoadBanners;
            if (capped) {
                // Done after the sum was taken, so the copy count on the line is still complete.
                active.resize(kMaxLoadBanners);
            }
            WriteColumns(active);
            std::fprintf(m_report, ")\n");
            if (capped) {
                ReportLine("More than 32 banners at one time: the first 32 are listed\n");
            }
        }
    }

    // A banner keeps the column it stood in on the previous load line when that lies ahead.
    void WriteColumns(const std::vector<int>& numbers)
    {
        std::vector<std::pair<int, int>> placed;
        int next = 1;
        for (const int n : numbers) {
            int column = next;
            for (const auto& [number, col] : m_lastLine) {
                // Each column is three characters wide, so gaps are filled in threes. If the last
                // line showed 1 2 3 and now only 1 and 3 run, one gap is written after 1 and 3
                // stays in column 3.
                if (number == n && col > next) {
                    for (int skip = next; skip < col; ++skip) {
                        std::fprintf(m_report, "   ");
                    }
                    column = col;
                }
            }
            std::fprintf(m_report, "%2d ", n);
            placed.emplace_back(n, column);
            next = column + 1;
        }
        m_lastLine = std::move(placed);
    }

    std::FILE* m_report;
    std::FILE* m_error;
    std::string m_label;
    Bytes m_buffer;
    std::uint32_t m_size = 0;
    std::vector<std::size_t> m_graphics;
    std::vector<ObjectRecord> m_objects;
    int m_msPerTick = 1;
    std::int64_t m_totalTime = 0;
    bool m_headingWritten = false;
    int m_warnings = 0;
    std::int64_t m_warningTime = 0;
    // Number and column of each banner on the last load line written; points below the limit leave
    // it untouched.
    std::vector<std::pair<int, int>> m_lastLine;
};

} // namespace

void SetCheckerEdition(int edition)
{
    // Waits for a run in progress, so the edition and limit cannot change halfway through a file.
    std::lock_guard guard(g_runLock);
    g_settings.edition = edition;
    g_settings.copyLimit = edition == 34 ? 11 : 16;
}

// Holds the lock for the whole run, so calls from several threads are handled one after another. A
// null input is reported as a header error and a null label becomes an empty one, but the report
// stream must be open. The error stream receives only the invalid width and height messages.
int QuorContentChecker(std::FILE* in, std::FILE* report, std::FILE* error, const char* label)
{
    std::lock_guard guard(g_runLock);
    Run run(report, error, label == nullptr ? "" : label);
    const int result = run.Execute(in);
    if (result != 0) {
        std::fprintf(report, "\n");
    }
    return result;
}
