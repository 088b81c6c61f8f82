/*
 * Lets an analyser that works on C streams run over bytes held in memory and collects what it
 * prints. Run calls RunOnTempFile, which writes the bytes to a temporary file, puts a reader
 * thread on each of two pipes and calls the analyser on the calling thread. The write ends must
 * close before the threads are joined, and the read ends after that, or the join would hang or a
 * reader would lose its descriptor. Run then finishes both texts and keeps them with the result
 * for the getters.
 */
#include "content/generate/KelCheckerRunner.h"

#include "content/analyser/QuorContentChecker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <exception>
#include <new>
#include <system_error>
#include <thread>

namespace {

constexpr std::size_t kMaxFolderLength = 260;

// One pipe's reading side: everything that arrives goes into the text until the write end closes. Once
// the text cannot grow the reader goes on draining, so that the writer never blocks on a full pipe.
struct PipeReader {
    int fd = -1;
    std::string* text = nullptr;
    bool outOfMemory = false;

    void operator()()
    {
        char buffer[1024];
        for (;;) {
            const ssize_t got = read(fd, buffer, sizeof buffer - 1);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            // Zero means that the last write end has closed; a negative value here is an error
            // other than an interrupted call. Both end the thread.
            if (got <= 0) {
                return;
            }
            if (outOfMemory) {
                continue;
            }
            try {
                text->append(buffer, static_cast<std::size_t>(got));
            } catch (const std::bad_alloc&) {
                outOfMemory = true;
            }
        }
    }
};

// Setting the descriptor to -1 makes a second call do nothing. RunOnTempFile counts on this when
// it closes ends that a stream has already taken over.
void CloseFd(int& fd)
{
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// The two ends of a pipe that children of the program never inherit.
bool MakePipe(int (&fds)[2])
{
    fds[0] = fds[1] = -1;
    return pipe2(fds, O_CLOEXEC) == 0;
}

// The write end as an unbuffered stream; the descriptor belongs to the stream afterwards.
std::FILE* OpenWriteStream(int& fd)
{
    std::FILE* stream = fdopen(fd, "ab");
    if (stream != nullptr) {
        // Only a successful fdopen takes the descriptor away from the caller; after a failure it
        // keeps its value and CloseFd still closes it.
        fd = -1;
        std::setvbuf(stream, nullptr, _IONBF, 0);
    }
    return stream;
}

// The content in a new file only this user can read; null when it cannot be made or written, with the
// file already gone.
std::FILE* WriteTempFile(const std::uint8_t* bytes, std::size_t length, std::string& path)
{
    const std::string folder = KelCheckerRunner::TemporaryFolder();
    if (folder.empty()) {
        return nullptr;
    }
    path = folder + "/tempXXXXXX";
    // mkstemp replaces the six X in place, so path holds the real file name from here on and can
    // be given to unlink.
    const int fd = mkstemp(path.data());
    if (fd < 0) {
        path.clear();
        return nullptr;
    }
    std::FILE* file = fdopen(fd, "w+b");
    // Going back to the start matters because the analyser reads from this same stream; without it
    // the first read would begin at the end of the content.
    const bool written = file != nullptr && (length == 0 || std::fwrite(bytes, 1, length, file) == length) &&
                         std::fflush(file) == 0 && std::fseek(file, 0, SEEK_SET) == 0;
    if (!written) {
        if (file != nullptr) {
            std::fclose(file);
        } else {
            close(fd);
        }
        unlink(path.c_str());
        path.clear();
        return nullptr;
    }
    return file;
}

} // namespace

// "a\r\nb" becomes "a\r\r\nb", so a second call would add a further CR to each line end.
// KelGenerateReportLines is the variant that leaves an existing CR LF alone.
void KelInsertCrBeforeLf(std::string& text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (const char c : text) {
        if (c == '\n') {
            out.push_back('\r');
        }
        out.push_back(c);
    }
    text = std::move(out);
}

KelCheckerRunner::KelCheckerRunner(const std::uint8_t* bytes, std::size_t length, std::string name)
    : m_bytes(bytes), m_length(bytes != nullptr ? length : 0), m_name(std::move(name))
{
}

// Closing slashes go before the length is tested: "/var/tmp//" gives "/var/tmp", while a lone "/"
// stays. The empty string for an overlong name makes the run end as kNotStarted.
std::string KelCheckerRunner::TemporaryFolder()
{
    const char* dir = std::getenv("TMPDIR");
    std::string folder = dir != nullptr && *dir != '\0' ? dir : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder.size() <= kMaxFolderLength ? folder : std::string();
}

int KelCheckerRunner::Run()
{
    m_output.clear();
    m_error.clear();
    m_result = RunOnTempFile(m_output, m_error);
    if (m_result == kNotStarted) {
        m_output.clear();
        m_error.clear();
    }
    m_output.push_back('\0');
    m_error.push_back('\0');
    KelInsertCrBeforeLf(m_output);
    KelInsertCrBeforeLf(m_error);
    return m_result;
}

// All three streams belong to this method, which closes them after the call, so a checker must
// leave them open.
int KelCheckerRunner::RunOnTempFile(std::string& output, std::string& error)
{
    std::string path;
    std::FILE* content = WriteTempFile(m_bytes, m_length, path);
    if (content == nullptr) {
        return kNotStarted;
    }
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    const bool piped = MakePipe(outPipe) && MakePipe(errPipe);
    std::FILE* out = piped ? OpenWriteStream(outPipe[1]) : nullptr;
    std::FILE* err = out != nullptr ? OpenWriteStream(errPipe[1]) : nullptr;

    PipeReader outReader{outPipe[0], &output};
    PipeReader errReader{errPipe[0], &error};
    std::thread outThread;
    std::thread errThread;
    bool started = err != nullptr;
    if (started) {
        try {
            // std::ref keeps the thread on the local reader rather than on a copy, so that the
            // outOfMemory flag tested at the end is the one the thread set.
            outThread = std::thread(std::ref(outReader));
            errThread = std::thread(std::ref(errReader));
        } catch (const std::system_error&) {
            // The first thread may already be running when the second fails to start; the common
            // clean-up below ends and joins it.
            started = false;
        }
    }

    int result = kNotStarted;
    std::exception_ptr thrown;
    if (started) {
        try {
            if (m_checker) {
                result = m_checker(content, out, err, m_name.c_str());
            } else {
                SetCheckerEdition(m_edition);
                result = QuorContentChecker(content, out, err, m_name.c_str());
            }
        } catch (...) {
            // The exception waits until both threads are joined and the file is removed, since
            // destroying a joinable std::thread would terminate the program.
            thrown = std::current_exception();
        }
    }

    // Closing the write ends is what ends the readers.
    if (err != nullptr) {
        std::fclose(err);
    }
    if (out != nullptr) {
        std::fclose(out);
    }
    // These two calls matter when a stream could not be opened and the bare descriptor is still
    // here.
    CloseFd(outPipe[1]);
    CloseFd(errPipe[1]);
    std::fclose(content);
    unlink(path.c_str());
    if (outThread.joinable()) {
        outThread.join();
    }
    if (errThread.joinable()) {
        errThread.join();
    }
    CloseFd(outPipe[0]);
    CloseFd(errPipe[0]);
    if (thrown) {
        std::rethrow_exception(thrown);
    }
    if (outReader.outOfMemory || errReader.outOfMemory) {
        return kNotStarted;
    }
    return result;
}
