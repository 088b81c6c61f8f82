/*
 * Finds a title, artist or other tag entry in the file's bytes and answers with its offset and
 * length, or with a number for an ID3v1 genre or track. KelQueryId3 checks the type and picks one
 * tag: the ID3v1 path reads fixed positions in the last 128 bytes, the ID3v2 path walks the frames
 * and hands the first match to AnswerFrame. Texts are neither copied nor converted, so an answer
 * is useful only together with the file's bytes.
 */
#include "sound/audioinfo/KelAudioAnalysis.h"

#include "sound/audioinfo/KelAudioInfoBytes.h"

#include <cstring>

using namespace kel_audioinfo;

namespace {

constexpr std::size_t kId3v1Size = 128;
constexpr std::size_t kId3v2HeaderSize = 10;

struct Id3v1Field {
    std::size_t offset;
    std::size_t length;
};
constexpr Id3v1Field kId3v1Texts[5] = {{3, 30}, {33, 30}, {63, 30}, {93, 4}, {97, 30}};

// Frame ids by information type 0-6: version 2 (three letters), version 3 (four).
constexpr const char* kFrameIdsV2[7] = {"TT2", "TP1", "TAL", "TYE", "COM", "TCO", "TRK"};
constexpr const char* kFrameIdsV3[7] = {"TIT2", "TPE1", "TALB", "TYER", "COMM", "TCON", "TRCK"};
constexpr int kCommentType = 4;
constexpr std::uint8_t kEncodingUtf16 = 1;

int AnswerNumber(KelAudioInfoQuery& query, int value)
{
    query.kind = kAudioInfoNumber;
    query.encoding = 0;
    query.value = value;
    query.length = 0;
    return 0;
}

int QueryId3v1(const std::uint8_t* data, std::size_t size, KelAudioInfoQuery& query)
{
    // KelHasId3v1Tag has already made sure that 128 bytes are there, so this cannot wrap. In a
    // 1000-byte file the tag starts at 872 and the title at 875.
    const std::size_t tag = size - kId3v1Size;
    const std::uint8_t* t = data + tag;
    if (query.type == kAudioInfoGenre) {
        return AnswerNumber(query, t[127]);
    }
    if (query.type == kAudioInfoTrack) {
        // A zero just before the last comment byte marks that last byte as a track number;
        // otherwise both belong to the comment text.
        return t[125] == 0 ? AnswerNumber(query, t[126]) : kAudioInfoTextNotFound;
    }
    const Id3v1Field& field = kId3v1Texts[query.type];
    const void* zero = std::memchr(t + field.offset, 0, field.length);
    const std::size_t length =
        zero ? static_cast<const std::uint8_t*>(zero) - (t + field.offset) : field.length;
    if (length == 0) {
        return kAudioInfoTextNotFound;
    }
    query.kind = kAudioInfoTextId3v1;
    query.encoding = 0;
    query.value = static_cast<std::int32_t>(tag + field.offset);
    query.length = static_cast<std::int32_t>(length);
    return 0;
}

// The end of a text that runs to its terminator (a zero pair for UTF-16) or to `end`.
std::size_t TextEnd(const std::uint8_t* data, std::size_t pos, std::size_t end, std::uint8_t encoding)
{
    if (encoding == kEncodingUtf16) {
        // Steps by whole pairs, so the two zeros in 41 00 00 01, which belong to different
        // characters, do not end the text.
        while (end - pos >= 2 && !(data[pos] == 0 && data[pos + 1] == 0)) {
            pos += 2;
        }
        return end - pos >= 2 ? pos : end;
    }
    while (pos < end && data[pos] != 0) {
        ++pos;
    }
    return pos;
}

std::size_t TerminatorSize(std::uint8_t encoding)
{
    return encoding == kEncodingUtf16 ? 2 : 1;
}

int AnswerFrame(const std::uint8_t* data, std::size_t frame, std::size_t frameEnd, int type,
                KelAudioInfoQuery& query)
{
    if (frame >= frameEnd) {
        return kAudioInfoTextNotFound;
    }
    const std::uint8_t encoding = data[frame];
    std::size_t text = frame + 1;
    // For the comment contents 00 65 6E 67 00 48 69 the language fills 1 to 3, the empty
    // description ends at 4, and the text starts at 5 with length 2.
    if (type == kCommentType) {
        if (frameEnd - text < 3) {
            return kAudioInfoTextNotFound;
        }
        text += 3; // language
        const std::size_t description = TextEnd(data, text, frameEnd, encoding);
        // TextEnd gives `frameEnd` when there is no terminator, so a description that never ends
        // is refused here and `text` cannot pass the end of the frame.
        if (frameEnd - description < TerminatorSize(encoding)) {
            return kAudioInfoTextNotFound;
        }
        text = description + TerminatorSize(encoding);
    }
    const std::size_t length = TextEnd(data, text, frameEnd, encoding) - text;
    if (length == 0 || text > 0x7FFFFFFFu) {
        return kAudioInfoTextNotFound;
    }
    query.kind = kAudioInfoTextId3v2;
    query.encoding = encoding;
    query.value = static_cast<std::int32_t>(text);
    query.length = KelToRecordValue(length);
    return 0;
}

int QueryId3v2(const std::uint8_t* data, std::size_t size, KelAudioInfoQuery& query)
{
    const std::size_t tagSize = KelId3v2TagSize(data, size);
    if (tagSize == 0) {
        return kAudioInfoTextNotFound;
    }
    const int version = data[3];
    if (version != 2 && version != 3) {
        return kAudioInfoTextNotFound;
    }
    const std::size_t end = tagSize < size ? tagSize : size;
    std::size_t pos = kId3v2HeaderSize;
    if (version == 3 && (data[5] & 0x40) != 0) {
        if (end - pos < 4) {
            return kAudioInfoTextNotFound;
        }
        const std::uint32_t extended = Be32(data + pos);
        if (extended > end - pos - 4) {
            return kAudioInfoTextNotFound;
        }
        // The stored size leaves out its own four bytes.
        pos += 4 + extended;
    }
    const std::size_t header = version == 2 ? 6 : 10;
    const std::size_t idLength = version == 2 ? 3 : 4;
    const char* id = version == 2 ? kFrameIdsV2[query.type] : kFrameIdsV3[query.type];
    // A zero where a frame id should start means padding, which ends the walk.
    while (end - pos >= header && data[pos] != 0) {
        const std::uint32_t frameSize = version == 2 ? Be24(data + pos + 3) : Be32(data + pos + 4);
        if (frameSize > end - pos - header) {
            break;
        }
        const std::size_t frame = pos + header;
        // Version 3 frames whose second flag byte is not zero (compressed, encrypted or grouped
        // contents) are passed over and the search goes on.
        if (std::memcmp(data + pos, id, idLength) == 0 && (version == 2 || data[pos + 9] == 0)) {
            return AnswerFrame(data, frame, frame + frameSize, query.type, query);
        }
        pos = frame + frameSize;
    }
    return kAudioInfoTextNotFound;
}

} // namespace

bool KelHasId3v1Tag(const std::uint8_t* data, std::size_t size)
{
    return data && size >= kId3v1Size && std::memcmp(data + size - kId3v1Size, "TAG", 3) == 0;
}

std::size_t KelId3v2TagSize(const std::uint8_t* data, std::size_t size)
{
    if (!data || size < kId3v2HeaderSize || std::memcmp(data, "ID3", 3) != 0) {
        return 0;
    }
    // The size bytes 00 00 02 01 give 2 * 128 + 1 + 10 = 267. The result can exceed `size` when
    // the file is cut short, so QueryId3v2 limits it before walking.
    return Syncsafe32(data + 6) + kId3v2HeaderSize;
}

int KelQueryId3(const std::uint8_t* data, std::size_t size, KelAudioInfoQuery& query)
{
    if (!data || query.type < kAudioInfoTitle || query.type > kAudioInfoTrack) {
        return kAudioInfoWrongArgument;
    }
    // An ID3v1 tag decides alone: when its field is empty the answer is -6, even if an ID3v2 tag
    // holds the text.
    if (KelHasId3v1Tag(data, size)) {
        return QueryId3v1(data, size, query);
    }
    return QueryId3v2(data, size, query);
}
