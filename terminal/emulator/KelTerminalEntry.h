#pragma once
// One terminal for which an emulator window can be opened: its *.cfg file and configuration, the
// command id it stands under in the windows menu, its emulator window and what that window keeps
// between runs (placement, magnification and the view's second value).
//
// The controller sees an emulator window only through KelEmulatorWindow, and has one made through the
// KelEmulatorWindowMaker that the GUI registers, so this folder stays free of windows.

#include "terminal/config/KelDisplayConfig.h"

#include <array>
#include <cstdint>
#include <string>

class KelDibSurfaceOwner;
class KelEmulatorController;

// The 44-byte window placement record as the settings and "emuconf.tmp" keep it: its first 32-bit value
// is the record's length, 0 when nothing is stored.
using KelPlacementBytes = std::array<std::uint8_t, 44>;

// The emulator frame as the controller drives it.
class KelEmulatorWindow {
public:
    virtual ~KelEmulatorWindow() = default;
    virtual bool IsShown() const = 0;
    virtual void ShowWindow(bool show) = 0;
    // Destroys the window; from then on it touches nothing of the controller (the GUI may take the
    // window itself away later). The controller forgets it before it asks.
    virtual void DestroyWindow() = 0;
    // Asks the window to close as its caption's close box does (posted).
    virtual void PostClose() = 0;
    virtual bool IsMinimized() const = 0;
    virtual void RestoreWindow() = 0;
    // The placement with a minimised window's state turned to normal.
    virtual KelPlacementBytes GetPlacement() const = 0;
    virtual std::int32_t GetSecondValue() const = 0;
    // The view the player's screen belongs to; null before the view is there.
    virtual KelDibSurfaceOwner* GetScreenOwner() const = 0;
};

struct KelTerminalEntry;

// Registered by the GUI: makes an entry's emulator window (frame and view, placement, configuration,
// magnification, the view bound to the controller, kept on the desktop, topmost) and reaches the main
// window for what the controller asks of it.
class KelEmulatorWindowMaker {
public:
    virtual ~KelEmulatorWindowMaker() = default;
    // Null when the window cannot be made.
    virtual KelEmulatorWindow* MakeEmulatorWindow(KelEmulatorController& controller, KelTerminalEntry& entry,
                                                  bool show) = 0;
    // The main window's Stop command (32863).
    virtual void SendStop() = 0;
};

// Where the "Emulator" settings are read and written (Vosk.ini of the edition).
class KelEmulatorSettingsStore {
public:
    virtual ~KelEmulatorSettingsStore() = default;
    virtual bool ReadStruct(const std::string& section, const std::string& key, void* buffer,
                            std::size_t size) const = 0;
    virtual std::string ReadString(const std::string& section, const std::string& key) const = 0;
    virtual void WriteStruct(const std::string& section, const std::string& key, const void* buffer,
                             std::size_t size) = 0;
    virtual void WriteString(const std::string& section, const std::string& key,
                             const std::string& value) = 0;
};

struct KelTerminalEntry {
    bool seen = false;
    int number = 0;
    KelEmulatorWindow* window = nullptr;
    std::string path;
    KelPlacementBytes placement{};
    std::int32_t zoom = 1;
    std::int32_t secondValue = 100;
    KelDisplayConfig config;

    const std::string& GetTerminalName() const { return config.GetName(); }
    bool HasPlacement() const;
    bool IsWindowShown() const { return window != nullptr && window->IsShown(); }
};
