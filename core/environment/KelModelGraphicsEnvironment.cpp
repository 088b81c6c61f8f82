/*
 * Answers the graphics events' questions about fonts, terminals, geometry and images. The font
 * manager and the terminal list are held in the object, while document and track data are looked
 * up on each call from the root or track passed in. LoadTerminals fills the list that
 * GetTerminalAt and FindTerminal read; it destroys the earlier entries, so pointers handed out
 * before it must no longer be used. A null root or track is answered with null, false or a default
 * size.
 */
#include "core/environment/KelModelGraphicsEnvironment.h"

#include "core/KelArchive.h"
#include "core/KelDataRoot.h"
#include "core/KelLoadReport.h"
#include "core/KelModelRegistry.h"
#include "core/KelTrack.h"
#include "core/font/KelFontManager.h"
#include "graphics/KelBitmapData.h"
#include "graphics/KelDisplayRect.h"
#include "graphics/KelDocumentGeometry.h"
#include "graphics/KelGraphicsTrack.h"
#include "terminal/config/KelDefaultTerminal.h"
#include "terminal/config/KelDisplayConfig.h"
#include "terminal/config/KelDisplayConfigPart.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Gives null both for a null track and for a track of another class, so callers need a single
// check.
const KelGraphicsTrack* GraphicsTrackOf(const KelTrack* track)
{
    return dynamic_cast<const KelGraphicsTrack*>(track);
}

// The *.cfg files of the folder, by name; none when it cannot be read.
std::vector<std::filesystem::path> TerminalFiles(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // The error_code overloads keep a missing folder from throwing. An error while advancing ends
    // the loop and keeps the files found so far; an error from is_regular_file only skips that
    // entry, since increment sets ec anew before it is tested.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        // The comparison is exact: "a.cfg" is taken, "a.CFG" is not.
        if (it->path().extension() == ".cfg" && it->is_regular_file(ec)) {
            files.push_back(it->path());
        }
    }
    // Directory order is unspecified; sorting makes the terminal order repeatable, which decides
    // the winner among equal names in FindTerminal.
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

KelModelGraphicsEnvironment::KelModelGraphicsEnvironment(KelFontManager* fonts) : m_fonts(fonts)
{
    // m_fonts is the pointer in use in either case; m_ownFonts is filled only when the manager
    // must be deleted with this object.
    if (m_fonts == nullptr) {
        m_ownFonts = std::make_unique<KelFontManager>();
        m_fonts = m_ownFonts.get();
    }
}

// Defined here because the header only forward-declares the classes held by unique_ptr, and
// deleting them needs their full definitions.
KelModelGraphicsEnvironment::~KelModelGraphicsEnvironment() = default;

bool KelModelGraphicsEnvironment::LoadTerminals(const std::string& editionDir, std::int32_t editionCode)
{
    // Cleared before anything can fail, so after a false return the list is empty and
    // GetTerminalAt(0) gives null.
    m_terminals.clear();
    KelDisplayConfig profile;
    SetDefaultTerminalProfile(profile, editionCode);
    auto builtIn = std::make_unique<KelDisplayConfig>();
    if (!builtIn->SetData(&profile)) {
        return false;
    }
    // Added before the files are read, so the built-in terminal has index 0.
    m_terminals.push_back(std::move(builtIn));
    if (editionDir.empty()) {
        return true;
    }
    for (const std::filesystem::path& file : TerminalFiles(std::filesystem::path(editionDir) / "conf")) {
        auto config = std::make_unique<KelDisplayConfig>();
        // The try sits inside the loop so that one unreadable file does not stop the rest; its
        // config is freed at the end of the pass. Exceptions of other types leave the method, with
        // the terminals added so far still in the list.
        try {
            if (config->LoadFromFile(file.string(), false)) {
                m_terminals.push_back(std::move(config));
            }
        } catch (const KelArchiveException&) {
        } catch (const KelUserException&) {
        }
    }
    return true;
}

const KelDisplayConfig* KelModelGraphicsEnvironment::GetTerminalAt(std::size_t n) const
{
    // With three terminals, indexes 0 to 2 give an entry and 3 gives null.
    return n < m_terminals.size() ? m_terminals[n].get() : nullptr;
}

void KelModelGraphicsEnvironment::Register(KelModelRegistry& registry) const
{
    registry.SetGraphicsEnvironment(this);
}

const KelDisplayConfig* KelModelGraphicsEnvironment::FindTerminal(const std::string& name) const
{
    // When names repeat, the earliest entry wins, so the built-in terminal hides a file's terminal
    // of the same name.
    for (const auto& config : m_terminals) {
        if (config->GetName() == name) {
            return config.get();
        }
    }
    return nullptr;
}

std::string KelModelGraphicsEnvironment::GetTerminalName(const KelDisplayConfig& config) const
{
    return config.GetName();
}

KelFont* KelModelGraphicsEnvironment::GetDocumentFont(const KelDataRoot* root) const
{
    // The part is looked for first, so KelDocumentFontOf is called only on a root that has it.
    return root != nullptr && root->FindPart(KelRootPartId::DocumentFont) ? KelDocumentFontOf(*root)
                                                                          : nullptr;
}

const KelDisplayConfig* KelModelGraphicsEnvironment::GetDocumentDisplayConfig(const KelDataRoot* root) const
{
    return root != nullptr && root->FindPart(KelRootPartId::DisplayConfig) ? &KelDisplayConfigOf(*root)
                                                                           : nullptr;
}

const KelDisplayConfig* KelModelGraphicsEnvironment::GetTrackDisplayConfig(const KelTrack* track) const
{
    return track != nullptr ? GetDocumentDisplayConfig(track->GetDataRoot()) : nullptr;
}

KelSize KelModelGraphicsEnvironment::GetTrackAreaSize(const KelTrack* track) const
{
    const KelGraphicsTrack* graphics = GraphicsTrackOf(track);
    return graphics != nullptr ? graphics->GetAreaSize() : KelSize{};
}

bool KelModelGraphicsEnvironment::GetDisplayGeometry(const KelDataRoot* root, KelPlacementGeometry& out) const
{
    if (root == nullptr) {
        return false;
    }
    // The same geometry the data accessor gives.
    KelDisplayRect rect;
    KelGetDisplayGeometry(*root, rect);
    // One empty side is enough to refuse: 640 by 0 gives false, and out keeps its former contents.
    if (rect.width <= 0 || rect.height <= 0) {
        return false;
    }
    out.drawingSize = rect.GetSize();
    out.placement = rect.GetDisplayRect();
    out.areaSize = rect.GetAreaSize();
    return true;
}

const KelImageData* KelModelGraphicsEnvironment::FindImage(const KelTrack* track, int number) const
{
    const KelGraphicsTrack* graphics = GraphicsTrackOf(track);
    return graphics != nullptr ? graphics->FindImage(number) : nullptr;
}

bool KelModelGraphicsEnvironment::FindBitmapRect(const KelTrack* track, int number, KelRect& out) const
{
    const KelGraphicsTrack* graphics = GraphicsTrackOf(track);
    // A track of another class and an unknown number both end as a null bitmap, so the one check
    // below covers them and leaves out untouched.
    const KelBitmapData* bitmap = graphics != nullptr ? graphics->FindBitmap(number) : nullptr;
    if (bitmap == nullptr) {
        return false;
    }
    out = bitmap->GetRect();
    return true;
}
