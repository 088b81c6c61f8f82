#pragma once
// What the native-file tests share: an environment of settings in memory, a stand-in score track, and a
// walk over the records of a saved file.

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelModelRegistry.h"
#include "core/KelUnknownTrack.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelDocumentFile.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"
#include "tests/support/KelTestRegistry.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

// A document saved to bytes and loaded from them as the Open command loads a file.
inline std::vector<std::uint8_t> Save(const KelDataRoot& root, bool ver2 = false)
{
    KelArchive archive;
    root.WriteFile(archive, ver2);
    return archive.GetBytes();
}

inline bool Load(KelDataRoot& root, const std::vector<std::uint8_t>& bytes)
{
    return KelLoadDocumentBytes(root, bytes.data(), bytes.size());
}

class MemoryEnvironment : public KelDocumentEnvironment {
public:
    int ReadIniInt(std::string_view section, std::string_view key, int def) const override
    {
        auto it = ints.find(Key(section, key));
        return it == ints.end() ? def : it->second;
    }
    bool ReadIniStruct(std::string_view section, std::string_view key, void* buffer,
                       std::size_t size) const override
    {
        auto it = texts.find(Key(section, key));
        if (it == texts.end() || it->second.size() != size) {
            return false;
        }
        std::memcpy(buffer, it->second.data(), size);
        return true;
    }
    std::string ReadIniCountedStruct(std::string_view section, std::string_view key) const override
    {
        auto it = texts.find(Key(section, key));
        return it == texts.end() ? std::string() : it->second;
    }
    void WriteIniInt(std::string_view section, std::string_view key, int value) override
    {
        ints[Key(section, key)] = value;
    }
    void WriteIniStruct(std::string_view section, std::string_view key, const void* buffer,
                        std::size_t size) override
    {
        texts[Key(section, key)] = std::string(static_cast<const char*>(buffer), size);
    }
    void WriteIniCountedStruct(std::string_view section, std::string_view key,
                               const std::string& text) override
    {
        texts[Key(section, key)] = text;
    }
    std::string GetEditionDir() const override { return editionDir; }
    int GetPlayMode() const override { return playMode; }
    int QueryDeviceType() const override { return deviceType; }

    static std::string Key(std::string_view section, std::string_view key)
    {
        return std::string(section) + "/" + std::string(key);
    }

    std::map<std::string, int> ints;
    std::map<std::string, std::string> texts;
    std::string editionDir;
    int playMode = 0;
    int deviceType = 0;
};

// A score track until the real one exists: kept as an unknown track's record with the score type.
class StandInScoreTrack : public KelUnknownTrack {
public:
    explicit StandInScoreTrack(KelDataRoot* root) : KelUnknownTrack(root) { SetTypeCode(0x10000); }
};

// Registers the stand-in score track for its lifetime.
class StandInTracks {
public:
    StandInTracks()
    {
        m_registry->SetTrackMaker(0x10000, [](KelDataRoot* root) -> std::unique_ptr<KelTrack> {
            return std::make_unique<StandInScoreTrack>(root);
        });
    }

private:
    KelRegistryOverlay m_registry;
};

inline void MakeNewDocument(KelDataRoot& root)
{
    root.ClearContents();
    KelDataAccessor(root).EnsureGraphicsTrack();
    // The built-in terminal keeps a rectangle part that any read of a terminal record normalises; start
    // from that form so that a round trip compares like with like.
    KelArchive config;
    KelDisplayConfigOf(root).Write(config);
    KelArchive again(config.GetBytes());
    KelDisplayConfigOf(root).Read(again, true);
}

// A format-2 score chunk numbered 6 with two notes on channel 0.
inline std::vector<std::uint8_t> TwoNoteScoreChunk()
{
    const std::vector<std::uint8_t> sequence = {0x00, 0x80, 0x05, 0x10, 0x19, 0x80, 0x07, 0x10, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<std::uint8_t> body = {2, 0, 2, 2};
    body.resize(20, 0x20);
    body.insert(body.end(), {'M', 't', 's', 'q', 0, 0, 0, static_cast<std::uint8_t>(sequence.size())});
    body.insert(body.end(), sequence.begin(), sequence.end());
    std::vector<std::uint8_t> chunk = {'M', 'T', 'R', 6, 0, 0, 0, static_cast<std::uint8_t>(body.size())};
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
}

// Stand-in score tracks that all carry one track number, as a damaged or foreign file may.
inline void AddScoreTracksNumbered(KelDataRoot& root, int count, int number)
{
    for (int i = 0; i < count; ++i) {
        KelTrack* score = root.CreateTrack(0x10000, false);
        score->SetTrackNumber(number);
        root.AddTrackTail(score, false);
    }
}

struct FileRecord {
    std::uint32_t id;
    std::size_t offset; // of the data
    std::uint32_t size;
};

inline std::uint32_t U32At(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<std::uint32_t>(bytes[offset]) | (static_cast<std::uint32_t>(bytes[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(bytes[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(bytes[offset + 3]) << 24);
}

inline void PutU32At(std::vector<std::uint8_t>& bytes, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
    }
}

// The records of a file this program wrote (sizes exact).
inline std::vector<FileRecord> WalkRecords(const std::vector<std::uint8_t>& bytes)
{
    std::vector<FileRecord> records;
    const std::uint32_t count = U32At(bytes, 4);
    std::size_t at = 8;
    for (std::uint32_t i = 0; i < count; ++i) {
        FileRecord record{U32At(bytes, at), at + 8, U32At(bytes, at + 4)};
        records.push_back(record);
        at = record.offset + record.size;
    }
    return records;
}

inline const FileRecord* FindRecord(const std::vector<FileRecord>& records, std::uint32_t id)
{
    for (const FileRecord& record : records) {
        if (record.id == id) {
            return &record;
        }
    }
    return nullptr;
}

// The file without one record (the count lowered).
inline std::vector<std::uint8_t> WithoutRecord(const std::vector<std::uint8_t>& bytes, std::uint32_t id)
{
    std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + 8);
    std::uint32_t kept = 0;
    for (const FileRecord& record : WalkRecords(bytes)) {
        if (record.id != id) {
            out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(record.offset - 8),
                       bytes.begin() + static_cast<std::ptrdiff_t>(record.offset + record.size));
            ++kept;
        }
    }
    PutU32At(out, 4, kept);
    return out;
}
