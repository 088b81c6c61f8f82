#pragma once
// What graphics events ask of the application: its terminal configurations by name, a configuration's
// name, and whether a document is being opened by the open command or a dropped file (older files then
// have their font sizes converted). The application puts it into the model registry at start; without
// one no terminal is found, names are empty and nothing is being opened.

#include <string>

class KelDisplayConfig;

class KelTerminalDirectory {
public:
    virtual ~KelTerminalDirectory() = default;
    virtual const KelDisplayConfig* FindTerminal(const std::string& name) const = 0;
    virtual std::string GetTerminalName(const KelDisplayConfig& terminal) const = 0;
    virtual bool IsOpeningDocument() const = 0;
};

// The installed registry's directory, or null.
const KelTerminalDirectory* KelGetTerminalDirectory();
