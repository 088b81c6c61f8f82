/*
 * Runs the program under test as a child process and hands back its exit code and log lines. A
 * test calls Prepare to lay out folders under the fixture's temporary root, then Start or
 * StartVia, which points a fresh environment at those folders, waits for the child and reads its
 * log into a StartRun. The test then searches that log by whole line or by prefix. Screen stands
 * apart: it decodes a framebuffer dump so that a test can count the colours in a rectangle.
 */
#pragma once
// The whole program started on prepared folders, one process per run: its message boxes and the
// milestones of its start come back through the test log, and each run ends with the process gone.
#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/accessor/KelDataAccessor.h"
#include "core/document/KelDocumentContent.h"
#include "platform/KelNamedLock.h"
#include "tests/support/KelTempDir.h"
#include "tests/support/KelTestRegistry.h"

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace shelltest {

// A new document as the program saves it, with what `fill` adds.
inline std::string NewDocumentFile(const std::function<void(KelDataRoot&)>& fill = {})
{
    // Declared before the root so that it outlives it: locals are destroyed in reverse order.
    KelTestRegistry registry(&KelRegisterDocumentContent);
    KelDataRoot root;
    KelDataAccessor(root).EnsureGraphicsTrack();
    if (fill) {
        fill(root);
    }
    KelArchive archive;
    root.WriteFile(archive, false);
    return std::string(archive.GetBytes().begin(), archive.GetBytes().end());
}

// The defaults describe a complete installation, so a test changes just the piece it wants missing
// or different.
struct Prepared {
    std::vector<const char*> editions = {"EN"};
    std::string toolSetting = "[Setting]\r\nToolType=16\r\nPlayMode=0\r\n";
    bool hasToolSetting = true;
    std::vector<const char*> libraries = {"T7_EmuRmw7", "T5_EmuRmw5", "T5_EmuTqpi30", "Xvd_XvsDlg"};
};

struct StartRun {
    // Stays -1 when the process could not be spawned at all.
    int exitCode = -1;
    std::vector<std::string> log;

    bool Has(const std::string& line) const { return std::find(log.begin(), log.end(), line) != log.end(); }
    std::vector<std::string> Messages() const
    {
        std::vector<std::string> out;
        for (const auto& l : log) {
            if (l.rfind("MSG ", 0) == 0) {
                out.push_back(l);
            }
        }
        return out;
    }
    // Gives the first line with the prefix, or -1, which is below each real index. Check for >= 0
    // before comparing two positions.
    std::ptrdiff_t IndexOf(const std::string& prefix) const
    {
        for (std::size_t i = 0; i < log.size(); ++i) {
            if (log[i].rfind(prefix, 0) == 0) {
                return static_cast<std::ptrdiff_t>(i);
            }
        }
        return -1;
    }
};

class StartupTest : public ::testing::Test {
protected:
    std::string ProgramDir() const { return m_root / "program"; }
    std::string LibraryDir() const { return m_root / "lib"; }
    std::string RuntimeDir() const { return m_root / "run"; }

    // Creating a symlink throws when the link already exists, so a second call in one test needs
    // the library folder removed first.
    void Prepare(const Prepared& p)
    {
        std::filesystem::create_directories(ProgramDir());
        std::filesystem::create_directories(LibraryDir());
        std::filesystem::create_directories(RuntimeDir());
        for (const char* code : p.editions) {
            KelTempDir::WriteBytes(ProgramDir() + "/" + code + "/Vosk.ini", "[Setting]\r\n");
        }
        if (p.hasToolSetting) {
            KelTempDir::WriteBytes(ProgramDir() + "/ToolSetting.ini", p.toolSetting);
        }
        for (const char* lib : p.libraries) {
            std::filesystem::create_symlink(std::string(VOSK_TEST_LIBRARY_DIR) + "/" + lib + ".so",
                                            LibraryDir() + "/" + lib + ".so");
        }
    }

    StartRun Start(std::vector<std::string> args, std::map<std::string, std::string> extraEnv = {})
    {
        std::vector<std::string> command = {VOSK_TEST_PROGRAM};
        command.insert(command.end(), args.begin(), args.end());
        return StartVia(command, std::move(extraEnv));
    }

    StartRun StartVia(const std::vector<std::string>& command, std::map<std::string, std::string> extraEnv)
    {
        const std::string logPath = m_root / "start.log";
        // Without this, a run that dies before it logs would be judged by the lines of the run
        // before it.
        std::filesystem::remove(logPath);
        std::map<std::string, std::string> env = {
            {"HOME", m_root / "home"},
            {"XDG_CONFIG_HOME", m_root / "home/config"},
            {"XDG_DATA_HOME", m_root / "home/data"},
            {"XDG_RUNTIME_DIR", RuntimeDir()},
            {"VOSK_PROGRAM_DIR", ProgramDir()},
            {"VOSK_LIBRARY_DIR", LibraryDir()},
            {"VOSK_TEST_LOG", logPath},
            {"VOSK_TEST_TOOLSETTING", "ok"},
            {"VOSK_TEST_QUIT", "1"},
            {"LSAN_OPTIONS",
             std::string("suppressions=") + VOSK_TEST_LSAN_SUPPRESSIONS + ":print_suppressions=0"},
        };
        // The child inherits nothing else from the test's own environment, so the user's desktop
        // settings cannot change a result.
        for (const char* keep : {"DISPLAY", "XAUTHORITY", "PATH", "ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (const char* v = std::getenv(keep)) {
                env.emplace(keep, v);
            }
        }
        for (auto& [k, v] : extraEnv) {
            // Assignment, not emplace: the caller's value wins over a default, as when "cancel"
            // replaces "ok" for VOSK_TEST_TOOLSETTING.
            env[k] = v;
        }
        std::vector<std::string> envText;
        for (auto& [k, v] : env) {
            envText.push_back(k + "=" + v);
        }
        // The pointers are taken only once envText is complete, because a later push_back could
        // move the strings and leave them dangling.
        std::vector<char*> envp;
        for (auto& e : envText) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);

        // A start that hangs is ended after a minute, so that it fails instead of blocking the run.
        std::vector<std::string> argvText = {"/usr/bin/timeout", "60"};
        // timeout passes on the command's exit code and returns 124 itself when the time is up, so
        // a hang can be told from a refused start.
        argvText.insert(argvText.end(), command.begin(), command.end());
        std::vector<char*> argv;
        for (auto& a : argvText) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);

        StartRun run;
        pid_t pid = 0;
        // posix_spawn does not search PATH, hence the absolute path in argv[0].
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) {
            ADD_FAILURE() << "cannot start the program";
            return run;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        // A death by signal becomes 128 plus its number, as in a shell: signal 11 gives 139.
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::ifstream in(logPath);
        for (std::string line; std::getline(in, line);) {
            run.log.push_back(line);
        }
        return run;
    }

    // Must match the logged line character for character. The log is read line by line, so callers
    // write a line break inside the text as a backslash and an n.
    static std::string Msg(int id, int icon, const std::string& text, int buttons = 0)
    {
        return "MSG id=" + std::to_string(id) + " icon=" + std::to_string(icon) +
               " buttons=" + std::to_string(buttons) + " caption=VOSK text=" + text;
    }
    static constexpr int kError = 3;
    // An exit status keeps only 8 bits, so a program that returns -1 is seen as 255.
    static constexpr int kFailedStart = 255;

    KelTempDir m_root;
};

// One screen of the X server's framebuffer file (XWD, 32 bits a pixel).
struct Screen {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // 0x00RRGGBB

    static Screen Load(const std::string& path)
    {
        Screen s;
        const std::string bytes = KelTempDir::ReadBytes(path);
        // Each refusal returns the screen with width 0, which is what callers test for.
        if (bytes.size() < 100) {
            return s;
        }
        // Header fields are big-endian 32-bit words counted from 0: word(4) reads bytes 16 to 19.
        auto word = [&](std::size_t i) {
            const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + 4 * i;
            return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
        };
        const std::uint32_t headerSize = word(0), w = word(4), h = word(5), bpp = word(11), bpl = word(12),
                            colors = word(19);
        // The colour table, 12 bytes an entry, lies between header and pixels: a 160-byte header
        // with 256 colours puts the first pixel at 160 + 3072 = 3232.
        const std::size_t offset = headerSize + std::size_t(colors) * 12;
        if (bpp != 32 || w == 0 || h == 0 || offset + std::size_t(bpl) * h > bytes.size()) {
            return s;
        }
        s.width = static_cast<int>(w);
        s.height = static_cast<int>(h);
        s.pixels.resize(std::size_t(w) * h);
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                // Rows are bpl bytes apart, which may be more than 4 * w when they are padded.
                const auto* p =
                    reinterpret_cast<const unsigned char*>(bytes.data()) + offset + y * bpl + 4 * x;
                // The bytes of a pixel lie in the order blue, green, red; the fourth is ignored.
                s.pixels[y * w + x] = std::uint32_t(p[2]) << 16 | std::uint32_t(p[1]) << 8 | p[0];
            }
        }
        return s;
    }
    // How many different colours the rectangle shows (a painted window has many, an empty area one).
    std::size_t Colours(int x0, int y0, int w, int h) const
    {
        std::vector<std::uint32_t> seen;
        // Clipped to the picture, so a window partly off the screen counts by its visible part,
        // and one wholly outside gives 0.
        for (int y = std::max(0, y0); y < std::min(height, y0 + h); ++y) {
            for (int x = std::max(0, x0); x < std::min(width, x0 + w); ++x) {
                const std::uint32_t c = pixels[std::size_t(y) * width + x];
                if (std::find(seen.begin(), seen.end(), c) == seen.end()) {
                    seen.push_back(c);
                    // Ends the slow linear search early. A result of 17 therefore means "more than
                    // 16", and thresholds above 16 would not work.
                    if (seen.size() > 16) {
                        return seen.size();
                    }
                }
            }
        }
        return seen.size();
    }
};

} // namespace shelltest
