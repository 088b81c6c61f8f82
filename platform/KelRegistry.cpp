/*
 * Keeps a tree of keys in one INI file, where each section is named by a key's full path, such as
 * "A\B", and the tree exists only in those names. Calls go through KelProfile to the file each
 * time, so no key or value is held in memory. KelRecentFileList works on top of this with a fixed
 * number of slots: ReadList fills them, Add and Remove change them in memory only, and WriteList
 * stores them.
 */
#include "platform/KelRegistry.h"

#include "platform/KelProfile.h"
#include "platform/KelProfileText.h"
#include "platform/KelUserDirs.h"

#include <algorithm>
#include <filesystem>

namespace {

// Key paths name sections; stray separators at the ends would make two names for one key.
std::string_view TrimSeparators(std::string_view key)
{
    while (!key.empty() && key.front() == '\\') {
        key.remove_prefix(1);
    }
    while (!key.empty() && key.back() == '\\') {
        key.remove_suffix(1);
    }
    return key;
}

// True when name is key itself (self) or lies below it.
bool IsUnder(std::string_view name, std::string_view key, bool self)
{
    if (name.size() == key.size()) {
        return self && KelProfileNamesEqual(name, key);
    }
    // The separator check keeps a longer sibling out: "A\Bc" starts with "A\B" but does not lie
    // below it.
    return name.size() > key.size() && name[key.size()] == '\\' &&
           KelProfileNamesEqual(name.substr(0, key.size()), key);
}

} // namespace

KelRegistry::KelRegistry() : KelRegistry(KelUserDirs::ConfigDir() + "/registry.ini") {}

KelRegistry::KelRegistry(std::string filePath) : m_path(std::move(filePath)) {}

bool KelRegistry::PrepareFolder() const
{
    std::string folder = std::filesystem::path(m_path).parent_path().string();
    // A bare file name has no parent folder, so there is nothing to create.
    return folder.empty() || KelUserDirs::MakeDirs(folder);
}

// A key also exists through its descendants: with only "[A\B]" in the file, "A" exists too, and
// CreateKey adds no section for it.
bool KelRegistry::KeyExists(std::string_view key) const
{
    key = TrimSeparators(key);
    for (const std::string& name : KelProfile::SectionNames(m_path)) {
        if (IsUnder(TrimSeparators(name), key, true)) {
            return true;
        }
    }
    return false;
}

bool KelRegistry::CreateKey(std::string_view key)
{
    key = TrimSeparators(key);
    if (KeyExists(key)) {
        return true;
    }
    return PrepareFolder() && KelProfile::AddSection(m_path, key);
}

bool KelRegistry::DeleteKeyTree(std::string_view key)
{
    key = TrimSeparators(key);
    if (key.empty()) {
        return false; // the root is never deleted
    }
    // A single Edit removes the whole tree in one rewrite, so the file is not left with half of
    // it.
    KelProfile::Edit(m_path, [key](KelProfileText& text) {
        std::vector<std::string> doomed;
        for (const std::string& name : text.SectionNames()) {
            if (IsUnder(TrimSeparators(name), key, true)) {
                // Keeps the name as the file spells it, separators included, because DeleteSection
                // has to match the header itself.
                doomed.push_back(name);
            }
        }
        // Deepest first: a child key goes before its parent.
        std::stable_sort(doomed.begin(), doomed.end(), [](const std::string& a, const std::string& b) {
            return std::count(a.begin(), a.end(), '\\') > std::count(b.begin(), b.end(), '\\');
        });
        for (const std::string& name : doomed) {
            text.DeleteSection(name);
        }
        return !doomed.empty();
    });
    // Judged by reading the file again: a key that was never there gives true, and a rewrite that
    // failed gives false as the key is still found.
    return !KeyExists(key);
}

std::vector<std::string> KelRegistry::SubkeyNames(std::string_view key) const
{
    key = TrimSeparators(key);
    std::vector<std::string> names;
    for (const std::string& section : KelProfile::SectionNames(m_path)) {
        std::string_view name = TrimSeparators(section);
        if (!IsUnder(name, key, false)) {
            continue;
        }
        // For key "A" and section "A\B\C" the rest is "B\C" and the child "B", so a child is
        // listed even when it has no section of its own.
        std::string_view rest = name.substr(key.size() + 1);
        std::string child(rest.substr(0, rest.find('\\')));
        bool seen = std::any_of(names.begin(), names.end(),
                                [&](const std::string& n) { return KelProfileNamesEqual(n, child); });
        // Doubled separators, as in "A\\B", leave an empty child name, which is skipped.
        if (!seen && !child.empty()) {
            names.push_back(child);
        }
    }
    return names;
}

std::string KelRegistry::GetString(std::string_view key, std::string_view name,
                                   std::string_view defaultValue) const
{
    return KelProfile::GetString(m_path, TrimSeparators(key), name, defaultValue);
}

int KelRegistry::GetInt(std::string_view key, std::string_view name, int defaultValue) const
{
    return KelProfile::GetInt(m_path, TrimSeparators(key), name, defaultValue);
}

bool KelRegistry::SetString(std::string_view key, std::string_view name, std::string_view value)
{
    // The folder comes first, since the file cannot be written into a missing one.
    return PrepareFolder() && KelProfile::WriteString(m_path, TrimSeparators(key), name, value);
}

bool KelRegistry::SetInt(std::string_view key, std::string_view name, int value)
{
    return PrepareFolder() && KelProfile::WriteInt(m_path, TrimSeparators(key), name, value);
}

bool KelRegistry::DeleteValue(std::string_view key, std::string_view name)
{
    return KelProfile::DeleteKey(m_path, TrimSeparators(key), name);
}

// The slot count is fixed here, and every slot starts empty; an empty string means an unused slot
// throughout.
KelRecentFileList::KelRecentFileList(KelRegistry& registry, std::string programKey, std::size_t size)
    : m_registry(registry), m_programKey(std::move(programKey)), m_names(size)
{
}

std::string KelRecentFileList::SubkeyPath() const
{
    return m_programKey + "\\Recent File List";
}

void KelRecentFileList::ReadList()
{
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        // Slots count from 0 and stored names from 1, so slot 0 is "File1". A missing entry
        // overwrites its slot with an empty string.
        m_names[i] = m_registry.GetString(SubkeyPath(), "File" + std::to_string(i + 1), "");
    }
}

bool KelRecentFileList::WriteList() const
{
    // Old entries go first: empty slots are not written below, so a "File4" from a longer list
    // would otherwise come back on the next read.
    m_registry.DeleteKeyTree(SubkeyPath());
    bool ok = true;
    for (std::size_t i = 0; i < m_names.size(); ++i) {
        if (!m_names[i].empty()) {
            // SetString stands before ok, so one failed write does not stop the later entries from
            // being tried, yet the result still turns false.
            ok = m_registry.SetString(SubkeyPath(), "File" + std::to_string(i + 1), m_names[i]) && ok;
        }
    }
    return ok;
}

void KelRecentFileList::Add(const std::string& path)
{
    if (path.empty() || m_names.empty()) {
        return;
    }
    // Paths compare exactly, so two spellings that differ in case take two slots.
    auto found = std::find(m_names.begin(), m_names.end(), path);
    if (found == m_names.end()) {
        found = m_names.end() - 1; // the oldest entry drops out
    }
    // Brings the found slot to the front and moves those before it back by one. With a, b, c, d,
    // adding c gives c, a, b, d; adding x first gives d, a, b, c, and x then replaces d.
    std::rotate(m_names.begin(), found, found + 1);
    m_names.front() = path;
}

void KelRecentFileList::Remove(std::size_t index)
{
    if (index >= m_names.size()) {
        return;
    }
    m_names.erase(m_names.begin() + static_cast<std::ptrdiff_t>(index));
    // An empty slot at the end makes up for the erased one, so the slot count stays the same.
    m_names.emplace_back();
}
