#pragma once
// Score track chunks built from bytes in the tests, and a data root with a counting document.

#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "core/KelChunkBuffer.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentHost.h"
#include "core/huffman/HuffmanBitReader.h"
#include "sound/KelScoreChartRows.h"
#include "sound/score/KelScoreTrack.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

class ScoreTestDocument : public KelDocumentHost {
public:
    void UpdateAllViews(const KelViewHint&) override {}
    void SetModifiedFlag(bool) override {}
};

class ScoreTestRoot : public KelDataRoot {
public:
    ScoreTestRoot() { SetDocument(&document); }
    ScoreTestDocument document;
};

// The end of a sequence: delta 0, end of track.
inline const Bytes kEnd = {0x00, 0xFF, 0x2F, 0x00};

inline Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts) {
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

inline void AppendBE32(Bytes& out, std::uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

inline Bytes SubChunk(const char (&id)[5], const Bytes& body)
{
    Bytes out(id, id + 4);
    AppendBE32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The body: format type, sequence type, both time-base codes, the format's status bytes, sub-chunks.
inline Bytes ScoreBody(int format, std::initializer_list<Bytes> subChunks, int durationCode = 2,
                       int gateCode = 2, std::uint8_t status = 0)
{
    Bytes body = {static_cast<std::uint8_t>(format), 0, static_cast<std::uint8_t>(durationCode),
                  static_cast<std::uint8_t>(gateCode)};
    body.insert(body.end(), static_cast<std::size_t>(KelScoreTrack::StatusByteCount(format)), status);
    for (const Bytes& sub : subChunks) {
        body.insert(body.end(), sub.begin(), sub.end());
    }
    return body;
}

inline Bytes ScoreChunk(int number, const Bytes& body)
{
    Bytes out = {'M', 'T', 'R', static_cast<std::uint8_t>(number)};
    AppendBE32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// The document's loop range, in duration ticks (the contents chunk's second and third words).
inline void SetPlayRange(KelDataRoot& root, std::uint32_t start, std::uint32_t end)
{
    auto item = std::make_unique<KelChunkBuffer>();
    item->SetType(1);
    item->GetBytes().WriteU32BE(0).WriteU32BE(start).WriteU32BE(end);
    KelContentsInfo& info = KelContentsInfoOf(root);
    info.dataItems.clear();
    info.dataItems.push_back(std::move(item));
}

// A track of the root (which owns it) with its number and chunk.
inline KelScoreTrack* AddScoreTrack(KelDataRoot& root, int number, const Bytes& body, int* result = nullptr)
{
    auto track = std::make_unique<KelScoreTrack>(&root);
    track->SetTrackNumber(number);
    const int r = track->SetTrackData(ScoreChunk(number, body));
    if (result != nullptr) {
        *result = r;
    }
    KelScoreTrack* raw = track.get();
    root.AddTrackTail(track.release(), false);
    return raw;
}

// The bar row of a channel, null in another chart mode.
inline KelScoreBarRow* BarRow(const KelScoreTrack& track, int channel)
{
    KelScoreChartRow* row = track.FindRowByChannel(channel);
    return row != nullptr && row->GetKind() != 2 ? static_cast<KelScoreBarRow*>(row) : nullptr;
}

inline Bytes BodyOf(const KelChunkStream& chunk)
{
    return Bytes(chunk.GetBody(), chunk.GetBody() + chunk.GetBodySize());
}

inline Bytes Compress(const Bytes& plain)
{
    Bytes out(GetHuffmanEncodedSize(plain.data(), static_cast<std::uint32_t>(plain.size())));
    HuffmanBitReader coder(plain.data(), static_cast<std::uint32_t>(plain.size()), out.data(),
                           static_cast<std::uint32_t>(out.size()));
    out.resize(coder.Encode());
    return out;
}
