/*
 * Passes a document's questions about settings, edition folder, terminal, fonts and play mode on
 * to the application object, so document code can ask them through an interface that knows nothing
 * of KelApp. It keeps no copy of what it returns: each call reads what the application holds at
 * that moment. The reference it holds means the application must outlive it.
 */
#include "app/shell/KelAppDocumentEnvironment.h"

#include "app/shell/KelApp.h"

int KelAppDocumentEnvironment::ReadIniInt(std::string_view section, std::string_view key, int def) const
{
    return m_app.ReadIniInt(section, key, def);
}

bool KelAppDocumentEnvironment::ReadIniStruct(std::string_view section, std::string_view key, void* buffer,
                                              std::size_t size) const
{
    return m_app.ReadIniStruct(section, key, buffer, size);
}

std::string KelAppDocumentEnvironment::ReadIniCountedStruct(std::string_view section, std::string_view key) const
{
    return m_app.ReadIniCountedStruct(section, key);
}

void KelAppDocumentEnvironment::WriteIniInt(std::string_view section, std::string_view key, int value)
{
    m_app.WriteIniInt(section, key, value);
}

void KelAppDocumentEnvironment::WriteIniStruct(std::string_view section, std::string_view key, const void* buffer,
                                               std::size_t size)
{
    m_app.WriteIniStruct(section, key, buffer, size);
}

void KelAppDocumentEnvironment::WriteIniCountedStruct(std::string_view section, std::string_view key,
                                                      const std::string& text)
{
    m_app.WriteIniCountedStruct(section, key, text);
}

std::string KelAppDocumentEnvironment::GetEditionDir() const
{
    return m_app.GetEditionDir();
}

// The first terminal is index 0 of the application's list, so the result is null while that list
// is empty.
const KelDisplayConfig* KelAppDocumentEnvironment::GetFirstTerminal() const
{
    return m_app.GetTerminalAt(0);
}

KelFontManager* KelAppDocumentEnvironment::GetFontManager() const
{
    return &m_app.GetFontManager();
}

int KelAppDocumentEnvironment::GetPlayMode() const
{
    return m_app.m_playMode;
}

// Hands back the stored board type without asking a device; it stays -1 until the start-up check
// has set it.
int KelAppDocumentEnvironment::QueryDeviceType() const
{
    return m_app.m_boardType;
}
