// Runs a fuzz target's entry point over committed inputs without libFuzzer, so any compiler builds it
// and the corpora run with the tests. Each input runs in a child process of its own: a crash names the
// file, and the child's peak resident memory is that input's alone. An input whose peak passes
// 64 x its size + 256 MiB fails, which catches a reader that allocates from a count it never checked.
// Usage: <replay> DIR|FILE...   (the child form is <replay> --one FILE)
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Freed blocks the address sanitizer holds back stay resident; a small hold keeps the measured peak
// the reader's own.
extern "C" __attribute__((visibility("default"), used)) const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

namespace {

constexpr std::uint64_t kAllowanceBytes = 256ull << 20;
constexpr std::uint64_t kBytesPerInputByte = 64;

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

std::uint64_t PeakResidentBytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<std::uint64_t>(usage.ru_maxrss) * 1024; // Linux gives KiB
}

int RunOne(const std::string& path)
{
    std::vector<std::uint8_t> bytes;
    if (!ReadFile(path, bytes)) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return 2;
    }
    // A copy of exactly the input's size, so a read one byte past the end is caught as it would be
    // under libFuzzer.
    const std::size_t size = bytes.size();
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[size == 0 ? 1 : size]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    bytes = {};
    LLVMFuzzerTestOneInput(data.get(), size);

    const std::uint64_t peak = PeakResidentBytes();
    const std::uint64_t limit = kBytesPerInputByte * size + kAllowanceBytes;
    if (peak > limit) {
        std::fprintf(stderr, "%s: peak resident %llu bytes, over %llu for %zu input bytes\n", path.c_str(),
                     static_cast<unsigned long long>(peak), static_cast<unsigned long long>(limit), size);
        return 3;
    }
    return 0;
}

std::vector<std::string> InputsOf(const std::string& arg)
{
    std::vector<std::string> inputs;
    std::error_code error;
    if (std::filesystem::is_directory(arg, error)) {
        for (const auto& entry : std::filesystem::directory_iterator(arg, error)) {
            if (entry.is_regular_file()) {
                inputs.push_back(entry.path().string());
            }
        }
        std::sort(inputs.begin(), inputs.end());
    } else {
        inputs.push_back(arg);
    }
    return inputs;
}

// Whether the child passed; when not, a line on stderr says how it ended.
bool RunChild(const std::string& self, const std::string& input)
{
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("fork");
        return false;
    }
    if (pid == 0) {
        const char* args[] = {self.c_str(), "--one", input.c_str(), nullptr};
        execv(self.c_str(), const_cast<char* const*>(args));
        std::perror("execv");
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            std::perror("waitpid");
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        return true;
    }
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr, "%s: ended by signal %d\n", input.c_str(), WTERMSIG(status));
    } else {
        std::fprintf(stderr, "%s: failed with exit status %d\n", input.c_str(), WEXITSTATUS(status));
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--one") == 0) {
        return RunOne(argv[2]);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR|FILE...\n", argv[0]);
        return 2;
    }
    std::error_code error;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    if (error) {
        std::fprintf(stderr, "cannot find this program: %s\n", error.message().c_str());
        return 2;
    }
    int ran = 0;
    int failed = 0;
    for (int i = 1; i < argc; ++i) {
        for (const std::string& input : InputsOf(argv[i])) {
            ++ran;
            if (!RunChild(self, input)) {
                ++failed;
            }
        }
    }
    std::printf("%d inputs replayed, %d failed\n", ran, failed);
    // An empty corpus is a fault of its own: the target then tests nothing.
    return (failed == 0 && ran > 0) ? 0 : 1;
}
