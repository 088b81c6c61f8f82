#pragma once
// One phone terminal as the tool sees it: name, display size and effective area, fonts, memory mode,
// maximum image size and a few values that are only carried along. 53 items: item 0 is the name, items 1
// to 52 are numbers (item 22 is a rectangle; items 21 to 23 form the rectangle part). A *.cfg file is
// exactly one "CDCF" record of this class and nothing else.

#include "core/KelRectSubObject.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

class KelArchive;

class KelDisplayConfig {
public:
    static constexpr int kItemCount = 53;
    static constexpr std::size_t kMaxNameLength = 255;

    struct Size {
        std::int32_t width = 0;
        std::int32_t height = 0;
        bool operator==(const Size&) const = default;
    };
    struct Rect {
        std::int32_t left = 0;
        std::int32_t top = 0;
        std::int32_t right = 0;
        std::int32_t bottom = 0;
        bool operator==(const Rect&) const = default;
    };
    // Six values of a font group: limit width, limit height, width, height, two further values.
    using FontGroup = std::span<std::int32_t, 6>;
    using ConstFontGroup = std::span<const std::int32_t, 6>;

    KelDisplayConfig();
    KelDisplayConfig(const KelDisplayConfig&) = default;
    KelDisplayConfig& operator=(const KelDisplayConfig&) = default;
    virtual ~KelDisplayConfig();

    KelDisplayConfig Assign(const KelDisplayConfig& other);
    // Copies every item of `source`; false (nothing changed) without one.
    bool SetData(const KelDisplayConfig* source);

    void Write(KelArchive& archive) const;
    // Reads one record; a wrong tag or a broken item throws KelLoadError 25010 when `showMessages` is
    // set (the caller shows it), else a plain KelUserException; a short archive throws
    // KelArchiveException. Items read so far stay.
    bool Read(KelArchive& archive, bool showMessages);
    bool LoadFromFile(const std::string& path, bool showMessages);
    std::uint32_t GetArchiveSize() const;

    bool IsDifferent(const KelDisplayConfig& other) const;

    // Raw access by item id (1 to 52 except 22), for tables and tests.
    std::int32_t GetItem(int id) const;
    void SetItem(int id, std::int32_t value);

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name);
    Size GetDisplaySize() const { return {m_items[1], m_items[2]}; }
    void SetDisplaySize(Size size);
    Rect GetDisplayArea() const;
    void SetDisplayArea(const Rect& rect);
    Size GetDisplayAreaSize() const { return {m_items[5], m_items[6]}; }
    void SetDefaultFontLimit(Size limit);
    Size GetDefaultFontSize() const { return {m_items[9], m_items[10]}; }
    void SetDefaultFontSize(Size size);
    Size GetDefaultFontAuxValues() const { return {m_items[11], m_items[12]}; }
    void SetItem14(std::int32_t value) { m_items[14] = value; }
    Size GetMaxImageSize() const { return {m_items[19], m_items[20]}; }
    void SetMaxImageSize(Size size);
    KelRectSubObject GetRectSubObject() const { return m_rectPart; }
    bool SetItem24(bool flag);
    Size GetDefaultAreaSize() const { return {m_items[25], m_items[26]}; }
    void SetDefaultAreaSize(Size size);
    Size GetDefaultAreaSize2() const { return {m_items[27], m_items[28]}; }
    void SetDefaultAreaSize2(Size size);
    bool IsQvgaContents() const { return m_items[29] != 0; }
    void SetQvgaContents(bool on) { m_items[29] = on ? 1 : 0; }

    bool IsSmallFontEnabled() const { return m_items[30] != 0; }
    void SetSmallFontEnabled(bool on) { m_items[30] = on ? 1 : 0; }
    void SetSmallFontLimit(Size limit) { SetPair(31, limit); }
    Size GetSmallFontSize() const { return {m_items[33], m_items[34]}; }
    void SetSmallFontSize(Size size) { SetPair(33, size); }
    bool IsMediumFontEnabled() const { return m_items[37] != 0; }
    void SetMediumFontEnabled(bool on) { m_items[37] = on ? 1 : 0; }
    void SetMediumFontLimit(Size limit) { SetPair(38, limit); }
    Size GetMediumFontSize() const { return {m_items[40], m_items[41]}; }
    void SetMediumFontSize(Size size) { SetPair(40, size); }
    bool IsLargeFontEnabled() const { return m_items[44] != 0; }
    void SetLargeFontEnabled(bool on) { m_items[44] = on ? 1 : 0; }
    void SetLargeFontLimit(Size limit) { SetPair(45, limit); }
    Size GetLargeFontSize() const { return {m_items[47], m_items[48]}; }
    void SetLargeFontSize(Size size) { SetPair(47, size); }

    std::int32_t GetMemoryMode() const { return m_items[51]; }
    void SetMemoryMode(std::int32_t mode) { m_items[51] = mode; }
    std::uint32_t GetMemorySize() const { return static_cast<std::uint32_t>(m_items[52]); }
    void SetMemorySize(std::uint32_t bytes) { m_items[52] = static_cast<std::int32_t>(bytes); }

    FontGroup GetDefaultFontGroup() { return Group(7); }
    FontGroup GetSmallFontGroup() { return Group(31); }
    FontGroup GetMediumFontGroup() { return Group(38); }
    FontGroup GetLargeFontGroup() { return Group(45); }
    ConstFontGroup GetDefaultFontGroup() const { return Group(7); }
    ConstFontGroup GetSmallFontGroup() const { return Group(31); }
    ConstFontGroup GetMediumFontGroup() const { return Group(38); }
    ConstFontGroup GetLargeFontGroup() const { return Group(45); }

private:
    void SetPair(int firstId, Size size);
    FontGroup Group(int firstId) { return FontGroup(m_items.data() + firstId, 6); }
    ConstFontGroup Group(int firstId) const { return ConstFontGroup(m_items.data() + firstId, 6); }
    std::int32_t ItemForWriting(int id) const;
    void StoreReadItem(int id, std::int32_t value, std::int32_t& heldItem21);

    std::string m_name;
    // Indexed by item id; 0 and 21 to 23 live elsewhere (name, rectangle part).
    std::array<std::int32_t, kItemCount> m_items{};
    KelRectSubObject m_rectPart; // flags = item 21, left..bottom = item 22, enabled = item 23
};
