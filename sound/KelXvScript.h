#pragma once
// One XV-Script registered in the document: the script text, which begins with its four-character
// language tag, and a name. The entry decides which language a script may have in the running edition,
// converts between the two languages the voice-script library translates, asks the library for a
// script's playing time and runs its edit dialog, all through the registered KelXvScriptHost. Stored as
// "XVSC".

#include <cstdint>
#include <string>

class KelArchive;
class KelXvScriptHost;

class KelXvScript {
public:
    enum class Origin { Stored, File };

    // Language codes of the tags "XV#G", "XV#J", "XV#K", "XV#C".
    static constexpr int kLanguageG = 1;
    static constexpr int kLanguageJ = 2;
    static constexpr int kLanguageK = 4;
    static constexpr int kLanguageC = 8;

    KelXvScript() = default;
    KelXvScript(const KelXvScript&) = default;
    KelXvScript& operator=(const KelXvScript&) = default;
    virtual ~KelXvScript() = default;

    const std::string& GetScript() const { return m_script; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    // 1, 2, 4 or 8 by the tag; -1 for anything else or fewer than four bytes.
    static int GetLanguageCode(const std::string& bytes);
    int GetLanguageCode() const { return GetLanguageCode(m_script); }
    // The mode word the library takes for a language code; 0 for -1.
    static std::int32_t ModeWordOf(int languageCode);
    // The editions (Generic, Korean, Chinese) that show and write kana scripts as romaji.
    static bool IsRomajiEdition(std::int32_t edition);
    // Same length and bytes; names are not compared.
    bool IsEqual(const KelXvScript& other) const { return m_script == other.m_script; }

    // Stores the bytes under the edition's language rules (some are converted, some replaced by an
    // empty script of the allowed language) and sets or requests the program's XV language. True.
    bool SetScript(const std::string& bytes, Origin origin);
    void SetBytes(const std::string& bytes) { SetScript(bytes, Origin::Stored); }
    bool Clear();

    // Through the library; without it the text comes back unchanged.
    static std::string ConvertToG(const std::string& text);
    static std::string ConvertToJ(const std::string& text);
    // The library's playing time; 0 without the library or for a script that is its tag alone.
    std::int32_t CountPlayTime() const;
    // Runs the library's edit dialog on the entry; true when it ended with OK (the script and the name
    // are then the dialog's).
    bool OpenEditor();

    // Each failure shows its message and answers false; the entry is unchanged then.
    bool LoadFile(const std::string& path);
    // Writes through a temporary file beside the target, so a failed write keeps the old file.
    bool SaveFile(const std::string& path) const;
    // Flags bit 1 (value 2) turns line breaks outside double-byte characters into blanks.
    std::string GetDisplayText(int flags) const;

    virtual bool Write(KelArchive& archive) const;
    virtual bool Read(KelArchive& archive);
    virtual std::uint32_t GetArchiveSize() const;

    bool operator==(const KelXvScript& other) const = default;

private:
    void ReadRecord(KelArchive& archive);

    std::string m_script;
    std::string m_name;
};
