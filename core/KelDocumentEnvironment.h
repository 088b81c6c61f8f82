#pragma once
// What the data root needs of the program around it: the "Contents Info" and "Main Window" settings, the
// edition folder of the temporary files, the first terminal of the terminal list, the font manager, and
// the play mode with the board type, and the registry of what the program plugged in. The application
// passes its own; without one (tests, tools) every setting has its default, there are no temporary files,
// no terminal list and no fonts, and the registry is the installed one.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class KelDisplayConfig;
class KelFontManager;
class KelModelRegistry;

class KelDocumentEnvironment {
public:
    virtual ~KelDocumentEnvironment() = default;

    virtual int ReadIniInt(std::string_view /*section*/, std::string_view /*key*/, int def) const
    {
        return def;
    }
    virtual bool ReadIniStruct(std::string_view, std::string_view, void*, std::size_t) const { return false; }
    // A counted value: its length under key + "Num", then its bytes.
    virtual std::string ReadIniCountedStruct(std::string_view, std::string_view) const { return {}; }
    virtual void WriteIniInt(std::string_view, std::string_view, int) {}
    virtual void WriteIniStruct(std::string_view, std::string_view, const void*, std::size_t) {}
    virtual void WriteIniCountedStruct(std::string_view, std::string_view, const std::string&) {}

    // The edition folder that holds dispconf.tmp and userfont.tmp; empty for none.
    virtual std::string GetEditionDir() const { return {}; }
    // The first terminal of the program's list; null for none (the built-in default is used).
    virtual const KelDisplayConfig* GetFirstTerminal() const { return nullptr; }
    virtual KelFontManager* GetFontManager() const { return nullptr; }
    // 0 the TQ-7 emulator library, 1 the playback board, 2 the ZU-5 emulator library.
    virtual int GetPlayMode() const { return 0; }
    // The playback board's type in board mode; 0 for none.
    virtual int QueryDeviceType() const { return 0; }
    // The installed registry unless the environment brings its own.
    virtual const KelModelRegistry& GetModelRegistry() const;
};
