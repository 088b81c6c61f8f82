#pragma once
// The text of a private-profile file (an INI file as the Windows profile functions read and write it),
// held line by line so that a change rewrites one line and keeps every other line, comment and line end
// as it was. Section and key names compare without regard to ASCII case; the first match wins. New lines
// end in CR LF. Values are bytes of the caller's code page, never converted.

#include <string>
#include <string_view>
#include <vector>

class KelProfileText {
public:
    KelProfileText() = default;
    explicit KelProfileText(std::string_view bytes);

    // The file as bytes again; unchanged lines come back byte for byte.
    std::string ToBytes() const;

    // The value of the key, blanks around it removed and one pair of matching quotes taken off; false
    // when the section or the key is missing.
    bool GetValue(std::string_view section, std::string_view key, std::string& value) const;

    // Replaces the key's value, or adds the key at the end of its section, or adds the section at the end
    // of the file. A value is one line: it ends at its first line break.
    void SetValue(std::string_view section, std::string_view key, std::string_view value);

    bool HasSection(std::string_view section) const;
    // Adds an empty section unless it exists.
    void AddSection(std::string_view section);
    // Removes the section's header and every line up to the next section; false when it was missing.
    bool DeleteSection(std::string_view section);
    // Removes the key's line; false when it was missing.
    bool DeleteKey(std::string_view section, std::string_view key);

    // Section names in file order, duplicates once.
    std::vector<std::string> SectionNames() const;
    // Key names of the section in file order.
    std::vector<std::string> KeyNames(std::string_view section) const;

private:
    struct Line {
        std::string text; // without its line end
        std::string end;  // "\r\n", "\n", "\r" or "" for a last line without one
    };

    std::size_t FindSection(std::string_view section) const;
    std::size_t SectionEnd(std::size_t header) const;
    std::size_t FindKey(std::size_t header, std::string_view key) const;
    std::size_t FindKeyIn(std::string_view section, std::string_view key) const;
    void Insert(std::size_t at, std::string text);

    std::vector<Line> m_lines;
};

// Names compare as the profile functions compare them: ASCII letters without regard to case.
bool KelProfileNamesEqual(std::string_view a, std::string_view b);
