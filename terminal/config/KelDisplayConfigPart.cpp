/*
 * Keeps the document's terminal configuration and the font built from it as two root parts, which
 * the free functions at the end fetch by id. Data runs one way: the configuration is chosen, then
 * the font part reads its default font group, has the font manager make a font and blanks the
 * user-font codes, after which a kept user font can be read back. The configuration part therefore
 * has to be reset before the font part. Without an edition folder the temporary files are neither
 * read nor written.
 */
#include "terminal/config/KelDisplayConfigPart.h"

#include "core/KelArchive.h"
#include "core/KelDataAccessorHooks.h"
#include "core/KelDataRoot.h"
#include "core/KelDocumentEnvironment.h"
#include "core/KelEdition.h"
#include "core/KelModelRegistry.h"
#include "core/KelViewHint.h"
#include "core/font/KelFontManager.h"
#include "terminal/config/KelDefaultTerminal.h"
#include "terminal/config/KelDisplayConfig.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr char kDisplayConfigTemp[] = "/dispconf.tmp";
constexpr char kUserFontTemp[] = "/userfont.tmp";
constexpr std::uint16_t kUserFontCharset = 0x2442;

// An empty result means there is no edition folder; callers take it as "no temporary file" and
// must not open it.
std::string TempPath(const KelDataRoot& root, const char* name)
{
    const std::string folder = root.GetEnvironment().GetEditionDir();
    return folder.empty() ? std::string() : folder + name;
}

class KelDisplayConfigPart : public KelRootPart {
public:
    // Settles on a complete terminal first, so whatever happens to the temporary file, the
    // document ends up with a usable configuration. Messages are off for that file, and a false
    // result or an exception just keeps the terminal chosen above.
    void ResetTerminal(KelDataRoot& root) override
    {
        if (const KelDisplayConfig* first = root.GetEnvironment().GetFirstTerminal()) {
            config.SetData(first);
        } else {
            KelDisplayConfig standard;
            SetDefaultTerminalProfile(standard, KelGetCurrentEdition());
            config.SetData(&standard);
        }
        const std::string path = TempPath(root, kDisplayConfigTemp);
        if (path.empty()) {
            return;
        }
        // Read into a copy: a broken file must not leave half a terminal behind.
        KelDisplayConfig read(config);
        try {
            if (read.LoadFromFile(path, false)) {
                config.SetData(&read);
            }
        } catch (...) {
        }
    }

    // Writes the record that the next ResetTerminal reads back. It is built in memory first, so an
    // exception from Write comes before the file is touched.
    void SaveTempFiles(const KelDataRoot& root) const override
    {
        const std::string path = TempPath(root, kDisplayConfigTemp);
        if (path.empty()) {
            return;
        }
        try {
            KelArchive archive;
            config.Write(archive);
            archive.SaveFile(path);
        } catch (...) {
        }
    }

    KelDisplayConfig config;
};

class KelDocumentFontPart : public KelRootPart {
public:
    explicit KelDocumentFontPart(KelDataRoot& root) : m_fonts(root.GetEnvironment().GetFontManager()) {}
    // The font was made by the manager and goes back to it, so the manager has to outlive this
    // part.
    ~KelDocumentFontPart() override
    {
        if (font && m_fonts) {
            m_fonts->ReleaseFont(font);
        }
    }
    KelDocumentFontPart(const KelDocumentFontPart&) = delete;
    KelDocumentFontPart& operator=(const KelDocumentFontPart&) = delete;

    void ResetTerminal(KelDataRoot& root) override { ResetUserFont(root); }
    // Has to come after ResetTerminal, which makes the font: with none, the load returns without
    // reading.
    void LoadTempFiles(KelDataRoot& root) override { LoadUserFontTemp(root); }

    // Replaces the font object, so a pointer fetched earlier through KelDocumentFontOf must be
    // fetched again afterwards.
    void Update(KelDataRoot& root)
    {
        if (!m_fonts) {
            return;
        }
        // Cleared before the new font is requested, so that an exception from CreateFont cannot
        // lead the destructor to release the old font a second time.
        if (font) {
            m_fonts->ReleaseFont(font);
            font = nullptr;
        }
        const KelDisplayConfig::ConstFontGroup group = KelDisplayConfigOf(root).GetDefaultFontGroup();
        KelFontDescription description;
        // The character size comes from places 2 and 3 of the group, the cell size from the limits
        // at 0 and 1.
        description.charWidth = group[2];
        description.charHeight = group[3];
        description.glyphX = group[4];
        description.glyphY = group[5];
        description.cellWidth = group[0];
        description.cellHeight = group[1];
        font = m_fonts->CreateFont(description, static_cast<int>(KelFontKind::Document), nullptr);
        // Comes last because the text events' fonts are to be rebuilt with the new document font
        // already in place.
        if (KelDataAccessorHooks* accessor = root.GetAccessorHooks()) {
            accessor->RebuildTextEventFonts(root);
        }
    }

    bool ResetUserFont(KelDataRoot& root)
    {
        Update(root);
        KelFontGlyphTable* table = m_fonts ? m_fonts->GetStandardTable() : nullptr;
        if (!table) {
            return false;
        }
        // A negative glyph size counts as 0; converted to size_t unchecked it would ask for a huge
        // buffer.
        const std::vector<std::uint8_t> blank(
            static_cast<std::size_t>(std::max(table->GetGlyphByteSize(), 0)));
        // Two rows of 94 cells each, 188 codes in all: 0x2E00 | 0x21 gives 0x2E21 as the first and
        // 0x2F00 | 0x7E gives 0x2F7E as the last.
        for (std::uint16_t row : {0x2E00, 0x2F00}) {
            for (std::uint16_t cell = 0x21; cell <= 0x7E; ++cell) {
                table->SetGlyph(kUserFontCharset, static_cast<std::uint16_t>(row | cell), blank.data(),
                                blank.size());
            }
        }
        return true;
    }

    void LoadUserFontTemp(const KelDataRoot& root)
    {
        const std::string path = TempPath(root, kUserFontTemp);
        if (!font || path.empty()) {
            return;
        }
        try {
            KelArchive archive = KelArchive::LoadFile(path);
            font->ReadUserFont(archive);
        } catch (...) {
        }
    }

    void SaveUserFontTemp(const KelDataRoot& root) const
    {
        const std::string path = TempPath(root, kUserFontTemp);
        if (!font || path.empty()) {
            return;
        }
        try {
            KelArchive archive;
            font->WriteUserFont(archive);
            archive.SaveFile(path);
        } catch (...) {
        }
    }

    KelFont* font = nullptr;

private:
    KelFontManager* m_fonts;
};

KelDocumentFontPart& FontPartOf(const KelDataRoot& root)
{
    return root.GetPart<KelDocumentFontPart>(KelRootPartId::DocumentFont);
}

} // namespace

KelDisplayConfig& KelDisplayConfigOf(const KelDataRoot& root)
{
    return root.GetPart<KelDisplayConfigPart>(KelRootPartId::DisplayConfig).config;
}

// Stores the configuration before the views are told, so that they already read the new values.
// Making the font anew is a step of its own, KelUpdateDocumentFont.
void KelApplyDisplayConfig(KelDataRoot& root, const KelDisplayConfig& config)
{
    // The blocks re-lay their events from the old extent once the graphics blocks can.
    KelDisplayConfigOf(root).SetData(&config);
    root.UpdateAllViews(KelDataRootHint(kKelHintRefreshAll, &root));
}

KelFont* KelDocumentFontOf(const KelDataRoot& root)
{
    return FontPartOf(root).font;
}

void KelUpdateDocumentFont(KelDataRoot& root)
{
    FontPartOf(root).Update(root);
}

bool KelResetUserFont(KelDataRoot& root)
{
    return FontPartOf(root).ResetUserFont(root);
}

void KelLoadUserFontTemp(KelDataRoot& root)
{
    FontPartOf(root).LoadUserFontTemp(root);
}

void KelSaveUserFontTemp(const KelDataRoot& root)
{
    FontPartOf(root).SaveUserFontTemp(root);
}

// Each id must be paired with the class that GetPart asks for under it above. The font part needs
// the root when it is constructed, to get the font manager; the configuration part does not.
void KelRegisterTerminalConfigParts(KelModelRegistry& registry)
{
    registry.SetRootPartFactory(KelRootPartId::DisplayConfig,
                                [](KelDataRoot&) -> std::unique_ptr<KelRootPart> {
                                    return std::make_unique<KelDisplayConfigPart>();
                                });
    registry.SetRootPartFactory(KelRootPartId::DocumentFont,
                                [](KelDataRoot& root) -> std::unique_ptr<KelRootPart> {
                                    return std::make_unique<KelDocumentFontPart>(root);
                                });
}
