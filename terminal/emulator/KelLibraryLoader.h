#pragma once
// The holder of one library loaded at run time: the base of the emulator library wrapper and of the
// application's other run-time loaders. A library is named by its bare name and loaded from the
// program's library folder.

#include <string>

class KelLibraryLoader {
public:
    KelLibraryLoader() = default;
    virtual ~KelLibraryLoader();
    KelLibraryLoader(const KelLibraryLoader&) = delete;
    KelLibraryLoader& operator=(const KelLibraryLoader&) = delete;

    // Loads the library (a bare name such as "T7_EmuRmw7", looked up in the program's library folder,
    // or a full path) and keeps its handle; true when it loaded. A held module stays held: callers free
    // first when they mean to exchange it.
    virtual bool Load(const std::string& name);
    virtual void Free();
    virtual bool IsLoaded() const;

    // The address of an export of the held module, or null.
    void* Symbol(const char* name) const;
    // Why the last load failed (the loader's own words), for diagnostics.
    const std::string& LastError() const { return m_lastError; }

protected:
    void* Module() const { return m_module; }

private:
    void FreeModule();

    void* m_module = nullptr;
    std::string m_lastError;
};
