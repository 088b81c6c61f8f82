// The controller's terminal entries: finding them, following the conf folder, opening and closing their
// emulator windows, and keeping the windows' places in the settings and in "emuconf.tmp".
#include "terminal/emulator/KelEmulatorController.h"

#include "core/KelArchive.h"
#include "resources/strings/KelMessages.h"
#include "terminal/config/KelTerminalList.h"
#include "terminal/emulator/KelEmulatorListFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

constexpr std::uint32_t kMsgNoMoreWindows = 25030;
constexpr char kSection[] = "Emulator";

// The first four bytes of a placement hold its own length, lowest byte first: 2C 00 00 00 gives
// 44.
std::uint32_t PlacementLength(const KelPlacementBytes& p)
{
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

// Reads a terminal file without messages; false when it does not read.
bool ReadQuietly(const std::string& path, KelDisplayConfig& config)
{
    // The file is read into a local configuration and copied only on success, so a failed or
    // throwing read leaves the caller's config as it was. RescanTerminalFiles relies on this for
    // entries it already holds.
    try {
        KelDisplayConfig read;
        if (!read.LoadFromFile(path, false)) {
            return false;
        }
        config = read;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

// A length of zero marks an entry for which no window place has been stored yet.
bool KelTerminalEntry::HasPlacement() const
{
    return PlacementLength(placement) != 0;
}

// Only stores the two values. The entries follow a new folder at the next RescanTerminalFiles, and
// the play mode selects the settings keys from now on.
void KelEmulatorController::SetEditionFolder(const std::string& editionDir, int playMode)
{
    m_editionDir = editionDir;
    m_playMode = playMode;
}

// The controller keeps ownership of the entry. The pointer survives additions to the list, since
// entries live on the heap, but not a RescanTerminalFiles that drops the entry.
KelTerminalEntry* KelEmulatorController::GetTerminalAt(int position) const
{
    return position >= 0 && position < CountTerminals() ? m_entries[static_cast<std::size_t>(position)].get()
                                                        : nullptr;
}

// The number is a field of the entry and is independent of its position in the list.
KelTerminalEntry* KelEmulatorController::FindTerminalByIndex(int number) const
{
    for (const auto& e : m_entries) {
        if (e->number == number) {
            return e.get();
        }
    }
    return nullptr;
}

KelTerminalEntry* KelEmulatorController::FindTerminalByWindow(const KelEmulatorWindow* window) const
{
    // Entries without an open window hold a null pointer, so a null argument would otherwise match
    // the first of them.
    if (window == nullptr) {
        return nullptr;
    }
    for (const auto& e : m_entries) {
        if (e->window == window) {
            return e.get();
        }
    }
    return nullptr;
}

// Compares the strings exactly, so the path must be built the way RescanTerminalFiles builds it:
// conf folder, then file name.
KelTerminalEntry* KelEmulatorController::FindTerminalByFile(const std::string& path) const
{
    for (const auto& e : m_entries) {
        if (e->path == path) {
            return e.get();
        }
    }
    return nullptr;
}

int KelEmulatorController::PositionOf(const KelTerminalEntry* entry) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].get() == entry) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Hidden windows count too, which is why OpenEmulatorWindow closes them before asking.
int KelEmulatorController::CountOpenWindows() const
{
    int count = 0;
    for (const auto& e : m_entries) {
        count += e->window != nullptr ? 1 : 0;
    }
    return count;
}

void KelEmulatorController::ForgetWindow(KelTerminalEntry& entry)
{
    entry.window = nullptr;
}

// The link is cleared before the window is destroyed, so an OnWindowDestroyed call for this window
// then finds no entry. No placement is stored here; KeepWindowState does that while the link still
// exists.
void KelEmulatorController::DestroyEntryWindow(KelTerminalEntry& entry)
{
    KelEmulatorWindow* window = entry.window;
    ForgetWindow(entry);
    if (window != nullptr) {
        window->DestroyWindow();
    }
}

void KelEmulatorController::CloseAllWindows()
{
    for (const auto& e : m_entries) {
        DestroyEntryWindow(*e);
    }
}

void KelEmulatorController::CloseHiddenWindows()
{
    for (const auto& e : m_entries) {
        if (e->window != nullptr && !e->window->IsShown()) {
            DestroyEntryWindow(*e);
        }
    }
}

void KelEmulatorController::ShowAllWindows(bool show)
{
    for (const auto& e : m_entries) {
        if (e->window != nullptr) {
            e->window->ShowWindow(show);
        }
    }
}

void KelEmulatorController::RestoreMinimizedWindows()
{
    for (const auto& e : m_entries) {
        if (e->window != nullptr && e->window->IsShown() && e->window->IsMinimized()) {
            e->window->RestoreWindow();
        }
    }
}

// Keeps at most one window open across the entries. With A shown, opening A closes it, and opening
// B only gives the message; with A hidden, opening either one closes A and makes a new window.
// True means that an entry was given, not that a window opened.
bool KelEmulatorController::OpenEmulatorWindow(KelTerminalEntry* entry, bool show)
{
    if (entry == nullptr) {
        return false;
    }
    // This has to come before both tests below: a hidden window would otherwise be taken for the
    // one to toggle, or block another entry.
    CloseHiddenWindows();
    if (entry->window != nullptr) {
        // Still there after the hidden ones went, so it shows: the operation toggles.
        DestroyEntryWindow(*entry);
        return true;
    }
    if (CountOpenWindows() > 0) {
        KelMessageBoxId(kMsgNoMoreWindows, KelMsgIcon::Error);
        return true;
    }
    if (m_maker != nullptr) {
        entry->window = m_maker->MakeEmulatorWindow(*this, *entry, show);
    }
    return true;
}

// Only posts the close and leaves the link on the entry; OnWindowDestroyed clears it.
// DestroyWindowAt does both at once.
void KelEmulatorController::CloseWindowAt(int position)
{
    if (KelTerminalEntry* e = GetTerminalAt(position); e != nullptr && e->window != nullptr) {
        e->window->PostClose();
    }
}

void KelEmulatorController::DestroyWindowAt(int position)
{
    if (KelTerminalEntry* e = GetTerminalAt(position); e != nullptr) {
        DestroyEntryWindow(*e);
    }
}

// Copies the live state into the entry and keeps the link. A zoom outside 1 to 4 is stored as 1,
// and a window that belongs to no entry is ignored.
void KelEmulatorController::KeepWindowState(KelEmulatorWindow* window, std::int32_t zoom)
{
    if (KelTerminalEntry* e = FindTerminalByWindow(window)) {
        e->placement = window->GetPlacement();
        e->zoom = KelStoredZoom(zoom);
        e->secondValue = window->GetSecondValue();
    }
}

// Takes the last placement before dropping the link, so the window must still be able to answer
// GetPlacement. Zoom and second value stay as KeepWindowState last left them.
void KelEmulatorController::OnWindowDestroyed(KelEmulatorWindow* window)
{
    if (KelTerminalEntry* e = FindTerminalByWindow(window)) {
        e->placement = window->GetPlacement();
        ForgetWindow(*e);
    }
}

// Gives "1.Vs4.information" in play mode 2 and "1.Vu4.information" otherwise, so the two kinds of
// play mode keep separate windows. FileNameKey must choose the same way, since the two values are
// read as a pair.
std::string KelEmulatorController::InformationKey() const
{
    char key[64];
    std::snprintf(key, sizeof key, "%d.%s%d.information", 1, m_playMode == 2 ? "Vs" : "Vu", 4);
    return key;
}

std::string KelEmulatorController::FileNameKey() const
{
    char key[64];
    std::snprintf(key, sizeof key, "%d.%s%d.filename", 1, m_playMode == 2 ? "Vs" : "Vu", 4);
    return key;
}

// Reopens the window that SaveSettings recorded. It gives up without a message when the store, the
// block, the file name or the matching entry is missing.
void KelEmulatorController::LoadSettings()
{
    if (m_store == nullptr) {
        return;
    }
    std::array<std::uint8_t, kKelEmulatorSettingsBlockSize> block{};
    if (!m_store->ReadStruct(kSection, InformationKey(), block.data(), block.size())) {
        return;
    }
    const KelEmulatorListRecord stored = KelDecodeEmulatorSettings(block);
    const std::string name = m_store->ReadString(kSection, FileNameKey());
    if (name.empty()) {
        return;
    }
    // The entries come from the conf folder; the first call finds them there.
    if (m_entries.empty()) {
        RescanTerminalFiles();
    }
    // The settings hold a bare file name, which is joined to the current conf folder to match the
    // entries' full paths.
    KelTerminalEntry* entry =
        FindTerminalByFile((fs::path(KelTerminalFolderOf(m_editionDir)) / name).string());
    if (entry == nullptr) {
        return;
    }
    // These values replace those RescanTerminalFiles may have taken from the list file. They are
    // set before opening because the window maker is handed the entry. OpenEmulatorWindow toggles,
    // so the window opens only if it is not already showing.
    entry->placement = stored.placement;
    entry->zoom = stored.zoom;
    entry->secondValue = stored.secondValue;
    OpenEmulatorWindow(entry, true);
}

void KelEmulatorController::SaveSettings()
{
    if (m_store == nullptr) {
        return;
    }
    // Both keys are written before the search, so that an earlier window's values do not remain
    // when no window shows.
    m_store->WriteString(kSection, InformationKey(), "");
    m_store->WriteString(kSection, FileNameKey(), "");
    for (const auto& e : m_entries) {
        if (!e->IsWindowShown()) {
            continue;
        }
        KelEmulatorListRecord r;
        r.placement = e->window->GetPlacement();
        KelDibSurfaceOwner* owner = e->window->GetScreenOwner();
        // The player knows the current zoom of a window with a screen; without one, the entry's
        // last kept zoom is used.
        r.zoom = KelStoredZoom(owner != nullptr ? m_player.GetScreenZoom(owner) : e->zoom);
        r.secondValue = e->window->GetSecondValue();
        const auto block = KelEncodeEmulatorSettings(r);
        m_store->WriteStruct(kSection, InformationKey(), block.data(), block.size());
        m_store->WriteString(kSection, FileNameKey(), fs::path(e->path).filename().string());
        break;
    }
}

// Writes one record per entry, in list order, with or without a window. False when no edition
// folder is set or when encoding or saving throws.
bool KelEmulatorController::WriteEmulatorList()
{
    if (m_editionDir.empty()) {
        return false;
    }
    std::vector<KelEmulatorListRecord> records;
    for (const auto& e : m_entries) {
        KelEmulatorListRecord r;
        r.path = e->path;
        // An open window's place is where it stands now.
        r.placement = e->window != nullptr ? e->window->GetPlacement() : e->placement;
        // Unlike the placement, the zoom comes from the entry even for an open window, so
        // KeepWindowState must have run for a changed zoom to be saved.
        r.zoom = e->zoom;
        r.secondValue = e->window != nullptr ? e->window->GetSecondValue() : e->secondValue;
        records.push_back(std::move(r));
    }
    try {
        KelArchive archive;
        const std::vector<std::uint8_t> bytes = KelEncodeEmulatorList(records);
        archive.Write(bytes.data(), bytes.size());
        // Through a temporary file renamed into place: written whole or not at all.
        archive.SaveFile((fs::path(m_editionDir) / kKelEmulatorListFileName).string());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool KelEmulatorController::SaveEmulatorList(const std::string& editionDir)
{
    // A given folder stays set afterwards and also steers later rescans; an empty one keeps the
    // current folder.
    if (!editionDir.empty()) {
        m_editionDir = editionDir;
    }
    return WriteEmulatorList();
}

// Loads and decodes the whole list file on each call and takes the first record with exactly this
// full path. The entry is untouched when false is returned: no folder, no readable file, a
// rejected list or no match.
bool KelEmulatorController::ReadEmulatorEntry(const std::string& path, KelTerminalEntry& entry) const
{
    if (m_editionDir.empty()) {
        return false;
    }
    try {
        const KelArchive archive =
            KelArchive::LoadFile((fs::path(m_editionDir) / kKelEmulatorListFileName).string());
        const auto records = KelDecodeEmulatorList(archive.GetBytes());
        if (!records) {
            return false;
        }
        for (const KelEmulatorListRecord& r : *records) {
            if (r.path == path) {
                entry.placement = r.placement;
                entry.zoom = r.zoom;
                entry.secondValue = r.secondValue;
                return true;
            }
        }
    } catch (const std::exception&) {
    }
    return false;
}

// Works in two passes: first it drops entries whose file is gone, then it refreshes or adds those
// in the conf folder. Held entries keep their order and new ones go to the end: holding b and
// finding a, b, c gives b, a, c.
void KelEmulatorController::RescanTerminalFiles()
{
    std::error_code ec;
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        KelTerminalEntry& e = **it;
        // Set again below only if the conf folder lists the file, so an entry from another folder
        // can stay in the list with seen false.
        e.seen = false;
        if (e.path.empty() || !fs::is_regular_file(e.path, ec)) {
            if (e.window != nullptr) {
                if (m_maker != nullptr) {
                    m_maker->SendStop();
                }
                // The pointer is copied because the entry is erased right after. With the link
                // already cleared, the posted close cannot lead back to it.
                KelEmulatorWindow* window = e.window;
                ForgetWindow(e);
                window->PostClose();
            }
            // Erasing returns the next position, which is why the loop header does not advance.
            it = m_entries.erase(it);
        } else {
            ++it;
        }
    }
    if (m_editionDir.empty()) {
        return;
    }
    const std::string folder = KelTerminalFolderOf(m_editionDir);
    std::vector<std::string> paths;
    // With the error code forms, a missing or unreadable folder ends the listing instead of
    // throwing.
    for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (KelIsTerminalFileName(it->path().filename().string()) && it->is_regular_file(ec)) {
            paths.push_back((fs::path(folder) / it->path().filename()).string());
        }
    }
    // The file system lists in no order of its own.
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
        if (KelTerminalEntry* e = FindTerminalByFile(path)) {
            e->seen = true;
            // An entry whose file no longer reads keeps the configuration it had.
            ReadQuietly(path, e->config);
            continue;
        }
        auto added = std::make_unique<KelTerminalEntry>();
        added->seen = true;
        added->path = path;
        // A new file that does not read gets no entry and is tried again at the next rescan. The
        // stored window state is looked up for new entries only, so held ones keep their current
        // state.
        if (ReadQuietly(path, added->config)) {
            ReadEmulatorEntry(path, *added);
            m_entries.push_back(std::move(added));
        }
    }
}
