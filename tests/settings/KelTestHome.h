/*
 * Create one before any object that looks up these folders, and keep it alive longer than that
 * object. Program data goes below data/vosk and the registry file below config/vosk. The
 * environment belongs to the whole process, so two homes must end in the reverse order of their
 * creation.
 */
#pragma once
// A temporary home for settings tests: the XDG folders point into a fresh folder, so no test touches the
// real home; the environment is put back afterwards.

#include "tests/support/KelTempDir.h"

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

class KelTestHome {
public:
    KelTestHome()
    {
        Set("HOME", m_dir.Path());
        Set("XDG_DATA_HOME", m_dir / "data");
        Set("XDG_CONFIG_HOME", m_dir / "config");
        Set("XDG_DESKTOP_DIR", m_dir / "Desktop");
        std::filesystem::create_directories(m_dir / "Desktop");
    }
    KelTestHome(const KelTestHome&) = delete;
    KelTestHome& operator=(const KelTestHome&) = delete;
    ~KelTestHome()
    {
        // Going backwards matters when a variable was set twice: the value saved first is the
        // original and must be restored last.
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it) {
            if (it->second) {
                setenv(it->first.c_str(), it->second->c_str(), 1);
            } else {
                unsetenv(it->first.c_str());
            }
        }
    }

    std::string operator/(std::string_view name) const { return m_dir / name; }
    std::string AppDir() const { return m_dir / "data/vosk"; }
    std::string Desktop() const { return m_dir / "Desktop"; }
    std::string RegistryFile() const { return m_dir / "config/vosk/registry.ini"; }

    void Set(const char* name, const std::string& value)
    {
        const char* old = std::getenv(name);
        // The old value is copied before setenv, which may invalidate the pointer from getenv. No
        // value means the variable was unset, which differs from empty.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name, value.c_str(), 1);
    }

private:
    KelTempDir m_dir;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
