#pragma once
// Runs the content analyser over content held in memory: the bytes go to a private temporary file, the
// analyser's report and error streams are two pipes that two reader threads drain while the analyser
// runs on the calling thread, and both texts come back with CR LF line ends and a closing NUL.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

// What a run calls on its thread: the content stream, the report and error streams and the name; the
// analyser's result (-1 unreadable, 0 nothing to warn of, 1 warnings).
using KelCheckerFunction =
    std::function<int(std::FILE* in, std::FILE* out, std::FILE* err, const char* name)>;

class KelCheckerRunner {
public:
    // The result of a run that could not start (no temporary file, no pipe, no thread), or whose texts
    // could not be kept.
    static constexpr int kNotStarted = -2;

    // The bytes stay the caller's and must outlive the runs.
    KelCheckerRunner(const std::uint8_t* bytes, std::size_t length, std::string name);
    virtual ~KelCheckerRunner() = default;
    KelCheckerRunner(const KelCheckerRunner&) = delete;
    KelCheckerRunner& operator=(const KelCheckerRunner&) = delete;

    // The analyser of the edition by default.
    void SetChecker(KelCheckerFunction checker) { m_checker = std::move(checker); }
    void SetEdition(int edition) { m_edition = edition; }

    int Run();
    // One run without the text clean-up of Run: the texts get exactly the bytes written.
    int RunOnTempFile(std::string& output, std::string& error);

    const std::string& GetOutputText() const { return m_output; }
    const std::string& GetErrorText() const { return m_error; }
    int GetResult() const { return m_result; }

    // $TMPDIR, or /tmp when it is not set; empty when the folder name is too long to use.
    static std::string TemporaryFolder();

private:
    const std::uint8_t* m_bytes;
    std::size_t m_length;
    std::string m_output;
    std::string m_error;
    int m_result = 0;
    std::string m_name;
    int m_edition = 16;
    KelCheckerFunction m_checker;
};

// A CR before every LF, also before one that a CR already precedes.
void KelInsertCrBeforeLf(std::string& text);
