#pragma once
// What the Generate tests share: stand-in documents (a graphics track with referred and registered
// bitmaps, score tracks of a number with or without notes), a stand-in analyser and the temporary folder
// a run uses.

#include "GraphicsDocumentSupport.h"
#include "ScoreTestSupport.h"

#include "content/generate/KelGenerateChecker.h"
#include "content/info/KelContentsInfo.h"
#include "content/info/KelContentsInfoPart.h"
#include "tests/support/KelTempDir.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

// Two notes on channel 0, then the end of the sequence; and a sequence of the end alone.
inline const Bytes kNotes = {0x00, 0x80, 0x05, 0x10, 0x19, 0x80, 0x07, 0x10, 0x00, 0xFF, 0x2F, 0x00};
inline const Bytes kNoNotes = {0x00, 0xFF, 0x2F, 0x00};

inline KelScoreTrack* AddScore(KelDataRoot& root, int number, bool notes = true)
{
    return AddScoreTrack(root, number, ScoreBody(2, {SubChunk("Mtsq", notes ? kNotes : kNoNotes)}));
}

// A block from `start` to `end` ms in the graphics track, with a bitmap event of each number (each
// registered when it is not yet).
inline KelGraphicsBlock* AddBitmaps(KelDataRoot& root, std::uint32_t start, std::uint32_t end, int first,
                                    int count)
{
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    auto* block = new KelGraphicsBlock(&root, track, start, end);
    for (int number = first; number < first + count; ++number) {
        if (!track->FindBitmap(number)) {
            track->ReserveObjectNumber(number);
            track->AddBitmap(MakeBitmap(number));
        }
        auto* event = new KelBitmapEvent(&root, block);
        event->SetBitmapNumber(number, false);
        event->SetParameter(70);
        block->InsertEventSorted(event, false, false);
    }
    track->InsertEntrySorted(block, false);
    return block;
}

// Registered bitmaps that no event shows.
inline void RegisterBitmaps(KelDataRoot& root, int first, int count)
{
    KelGraphicsTrack* track = GraphicsTrackOf(root);
    for (int number = first; number < first + count; ++number) {
        track->ReserveObjectNumber(number);
        track->AddBitmap(MakeBitmap(number));
    }
}

inline void SetContentsType(KelDataRoot& root, std::int32_t type)
{
    KelContentsInfo info;
    KelGetContentsInfo(root, info);
    info.contentsType = type;
    KelSetContentsInfo(root, info);
}

// An analyser that answers `result` after writing the two texts.
inline KelCheckerFunction StandInChecker(int result, std::string output = {}, std::string error = {})
{
    return [=](std::FILE*, std::FILE* out, std::FILE* err, const char*) {
        std::fputs(output.c_str(), out);
        std::fputs(error.c_str(), err);
        return result;
    };
}

// TMPDIR for the scope's life.
class TmpDirScope {
public:
    explicit TmpDirScope(const std::string& folder)
    {
        if (const char* old = std::getenv("TMPDIR")) {
            m_old = old;
        }
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TmpDirScope()
    {
        if (m_old) {
            setenv("TMPDIR", m_old->c_str(), 1);
        } else {
            unsetenv("TMPDIR");
        }
    }
    TmpDirScope(const TmpDirScope&) = delete;
    TmpDirScope& operator=(const TmpDirScope&) = delete;

private:
    std::optional<std::string> m_old;
};

// The Pellinor dialog's checks with the character code the test chooses.
class CodeChecks : public KelGenerateChecks {
public:
    using KelGenerateChecks::KelGenerateChecks;
    int characterCode = 0;
    std::optional<KelGenerateAudioFigures> audio;

protected:
    int GetCheckedCharacterCode() const override { return characterCode; }
    KelGenerateAudioFigures GetAudioFigures() const override
    {
        return audio ? *audio : KelGenerateChecks::GetAudioFigures();
    }
};
