#pragma once
// The checks that decide whether a document may be written as content for one terminal generation
// (TQ-3, ZU-5, TQ-7): the limits of the target, a build into memory with the total-length check, and the
// content analyser over the built bytes. Each answers true or false with the report the Generate dialog
// shows; true is what enables its OK. In board mode a check is also where a document without usable
// graphics becomes sound-only content (the graphics-off byte).

#include "content/generate/KelCheckerRunner.h"

#include <cstdint>
#include <string>
#include <vector>

class KelDataRoot;

// The interface the Generate dialogs implement; the base refuses every target.
class KelGenerateChecker {
public:
    virtual ~KelGenerateChecker() = default;

    virtual bool CheckTq3(std::string& text);
    virtual bool CheckTq5(std::string& text);
    virtual bool CheckTq7(std::string& text);

    void SetDataRoot(KelDataRoot* root) { m_root = root; }
    KelDataRoot* GetDataRoot() const { return m_root; }

    // False when a graphics track holds an image of the kind the contents classes 0, 1, 2 and 5 cannot
    // carry.
    bool HasSupportedImages() const;
    // Non-zero when a graphics track holds a graphics event in a block, or any backdrop colour.
    int HasGraphicsEvents() const;
    // The size line and the analyser's verdict over built bytes; false only when the analyser warns.
    bool CheckOverwork(const std::vector<std::uint8_t>& bytes, std::string& text);

    // What CheckOverwork runs; the content analyser of the edition by default.
    void SetChecker(KelCheckerFunction checker) { m_checker = std::move(checker); }

protected:
    KelDataRoot* m_root = nullptr;

private:
    KelCheckerFunction m_checker;
};

// Which Generate dialog the checks serve: 4109 in every edition but Pellinor, 4126 in Pellinor.
enum class KelGenerateDialogKind { Standard, Pellinor };

// The program's values a check reads: the edition, the play mode and developer mode.
struct KelGenerateSetting {
    std::int32_t edition = 16;
    std::int32_t playMode = 0;
    bool developerMode = false;
};

// What the last build left in the audio table.
struct KelGenerateAudioFigures {
    int overlapCount = 0;
    int peakDataRate = 0; // bytes per second
    bool sameChannel = true;
};

class KelGenerateChecks : public KelGenerateChecker {
public:
    static constexpr int kMaxRegisteredObjects = 256;
    static constexpr int kShortestPlay = 5; // ticks

    explicit KelGenerateChecks(KelGenerateDialogKind kind) : m_kind(kind) {}

    bool CheckTq3(std::string& text) override;
    bool CheckTq5(std::string& text) override;
    bool CheckTq7(std::string& text) override;

    KelGenerateDialogKind GetDialogKind() const { return m_kind; }
    void SetSetting(const KelGenerateSetting& setting) { m_setting = setting; }
    const KelGenerateSetting& GetSetting() const { return m_setting; }
    std::uint8_t GetGraphicsOff() const { return m_graphicsOff; }
    void SetGraphicsOff(std::uint8_t off) { m_graphicsOff = off; }

protected:
    // The Pellinor dialog's character code: 0 "PDC (S-JIS)", 1 "Unicode (UTF-8)", read from its radios.
    virtual int GetCheckedCharacterCode() const { return 0; }
    // From the data root's audio table; its same-channel flag is not kept there yet and reads as set.
    virtual KelGenerateAudioFigures GetAudioFigures() const;

private:
    bool RunCheck(int target, std::string& text);

    KelGenerateDialogKind m_kind;
    KelGenerateSetting m_setting;
    std::uint8_t m_graphicsOff = 0;
};

// "- ERROR." and each line of the message indented by two blanks, with LF line ends.
std::string KelGenerateErrorBlock(const std::string& message);
// LF line ends become CR LF (a CR LF already there stays one).
std::string KelGenerateReportLines(const std::string& text);
