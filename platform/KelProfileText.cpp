/*
 * Splits INI bytes into lines that each keep their own line end, so joining them again gives the
 * same bytes. No index is kept: lookups scan the lines anew, with FindSection giving a header's
 * position, SectionEnd the position just past its section and FindKey a key line between the two.
 * Such positions hold only until a line is inserted or erased. Lines above the first header belong
 * to no section and are not matched as keys.
 */
#include "platform/KelProfileText.h"

#include <optional>

namespace {

// The "not found" position; 0 cannot serve, as it is a valid line index.
constexpr std::size_t kNone = static_cast<std::size_t>(-1);

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front())) {
        s.remove_prefix(1);
    }
    while (!s.empty() && IsBlank(s.back())) {
        s.remove_suffix(1);
    }
    return s;
}

// Works on A to Z alone, whatever the locale, so bytes outside ASCII in names have to match
// exactly.
char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// The name inside "[name]"; a header without its closing bracket names the rest of the line.
std::optional<std::string_view> SectionName(std::string_view line)
{
    line = Trim(line);
    if (line.empty() || line.front() != '[') {
        return std::nullopt;
    }
    line.remove_prefix(1);
    // Text after the bracket is ignored: "[ Main ] x" names "Main". "[]" gives an empty name, not
    // null, so it still counts as a header and ends the section before it.
    std::size_t close = line.find(']');
    if (close != std::string_view::npos) {
        line = line.substr(0, close);
    }
    return Trim(line);
}

// Both views point into the line that was parsed and are valid only while its text stays
// unchanged.
struct KeyLine {
    std::string_view key;
    std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line)
{
    std::string_view t = Trim(line);
    if (t.empty() || t.front() == ';' || t.front() == '[') {
        return std::nullopt;
    }
    // The first equals sign splits the line, so "a = b=c" gives key "a" and value "b=c". A line
    // without one is no key line.
    std::size_t eq = t.find('=');
    if (eq == std::string_view::npos) {
        return std::nullopt;
    }
    return KeyLine{Trim(t.substr(0, eq)), Trim(t.substr(eq + 1))};
}

std::string_view Unquote(std::string_view v)
{
    // The size check keeps a lone quote from being taken as both ends of a pair. Only the outer
    // pair goes, so quotes inside it stay.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

std::string_view FirstLine(std::string_view v)
{
    // With no line break the search gives npos, and substr then takes the whole value.
    return v.substr(0, v.find_first_of("\r\n"));
}

} // namespace

bool KelProfileNamesEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldCase(a[i]) != FoldCase(b[i])) {
            return false;
        }
    }
    return true;
}

KelProfileText::KelProfileText(std::string_view bytes)
{
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t brk = bytes.find_first_of("\r\n", pos);
        // Only a last line without a line end gets here; a file that ends in a line break gets no
        // extra empty line.
        if (brk == std::string_view::npos) {
            m_lines.push_back({std::string(bytes.substr(pos)), ""});
            break;
        }
        // CR LF counts as one line end, so "a\r\n\nb" becomes three lines: "a" ending in CR LF, an
        // empty one ending in LF, and "b" with no end.
        std::size_t endLen = (bytes[brk] == '\r' && brk + 1 < bytes.size() && bytes[brk + 1] == '\n') ? 2 : 1;
        m_lines.push_back(
            {std::string(bytes.substr(pos, brk - pos)), std::string(bytes.substr(brk, endLen))});
        pos = brk + endLen;
    }
}

std::string KelProfileText::ToBytes() const
{
    std::string out;
    for (const Line& line : m_lines) {
        out += line.text;
        out += line.end;
    }
    return out;
}

std::size_t KelProfileText::FindSection(std::string_view section) const
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        auto name = SectionName(m_lines[i].text);
        if (name && KelProfileNamesEqual(*name, section)) {
            return i;
        }
    }
    return kNone;
}

std::size_t KelProfileText::SectionEnd(std::size_t header) const
{
    std::size_t i = header + 1;
    // Any header ends the section, even one that repeats the same name.
    while (i < m_lines.size() && !SectionName(m_lines[i].text)) {
        ++i;
    }
    return i;
}

std::size_t KelProfileText::FindKey(std::size_t header, std::string_view key) const
{
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        auto kl = ParseKeyLine(m_lines[i].text);
        if (kl && KelProfileNamesEqual(kl->key, key)) {
            return i;
        }
    }
    return kNone;
}

std::size_t KelProfileText::FindKeyIn(std::string_view section, std::string_view key) const
{
    const std::size_t header = FindSection(section);
    return header == kNone ? kNone : FindKey(header, key);
}

// Lines from this position on move down by one, so positions found earlier at or after it are
// stale. A position equal to the line count appends.
void KelProfileText::Insert(std::size_t at, std::string text)
{
    // The line before may be the file's last one without a line end: give it one first.
    if (at > 0 && m_lines[at - 1].end.empty()) {
        m_lines[at - 1].end = "\r\n";
    }
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), Line{std::move(text), "\r\n"});
}

bool KelProfileText::GetValue(std::string_view section, std::string_view key, std::string& value) const
{
    const std::size_t at = FindKeyIn(section, key);
    if (at == kNone) {
        return false;
    }
    // Dereferenced without a check because FindKey only returns lines that ParseKeyLine accepts.
    value = std::string(Unquote(ParseKeyLine(m_lines[at].text)->value));
    return true;
}

void KelProfileText::SetValue(std::string_view section, std::string_view key, std::string_view value)
{
    // Cut before storing: a line break inside the value would become a new line when the file is
    // next read, and could pass for another key or header.
    value = FirstLine(value);
    std::size_t header = FindSection(section);
    if (header == kNone) {
        Insert(m_lines.size(), "[" + std::string(section) + "]");
        // The header was appended, so it is the last line now.
        header = m_lines.size() - 1;
    }
    std::size_t at = FindKey(header, key);
    if (at != kNone) {
        // Keep the key as the file spells it.
        std::string stored(ParseKeyLine(m_lines[at].text)->key);
        // The key was copied out first because its view points into the text replaced here. Blanks
        // around the key, the equals sign and the old value are not kept.
        m_lines[at].text = stored + "=" + std::string(value);
        return;
    }
    // After the section's last key, so blank lines and the comments that head the next section stay
    // where they are.
    std::size_t insertAt = header + 1;
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (ParseKeyLine(m_lines[i].text)) {
            // With the header at 3, keys at 4 and 5, a blank line at 6 and the next header at 7,
            // the new key goes in at 6. In a section without keys it goes right below the header.
            insertAt = i + 1;
        }
    }
    Insert(insertAt, std::string(key) + "=" + std::string(value));
}

bool KelProfileText::HasSection(std::string_view section) const
{
    return FindSection(section) != kNone;
}

void KelProfileText::AddSection(std::string_view section)
{
    if (!HasSection(section)) {
        Insert(m_lines.size(), "[" + std::string(section) + "]");
    }
}

bool KelProfileText::DeleteSection(std::string_view section)
{
    bool any = false;
    // Repeats until no header of that name is left; otherwise a second section of the same name
    // would become the first match. Each search starts afresh because the erase shifts the lines.
    for (std::size_t header = FindSection(section); header != kNone; header = FindSection(section)) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(SectionEnd(header)));
        any = true;
    }
    return any;
}

bool KelProfileText::DeleteKey(std::string_view section, std::string_view key)
{
    const std::size_t at = FindKeyIn(section, key);
    if (at == kNone) {
        return false;
    }
    m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(at));
    return true;
}

std::vector<std::string> KelProfileText::SectionNames() const
{
    std::vector<std::string> names;
    for (const Line& line : m_lines) {
        auto name = SectionName(line.text);
        if (!name) {
            continue;
        }
        bool seen = false;
        for (const std::string& n : names) {
            // Names differing only in case count as one, and the first spelling is kept: "[Main]"
            // and "[main]" give "Main".
            seen = seen || KelProfileNamesEqual(n, *name);
        }
        if (!seen) {
            names.emplace_back(*name);
        }
    }
    return names;
}

// Reads the first section of that name only, and lists a key as often as it occurs there.
std::vector<std::string> KelProfileText::KeyNames(std::string_view section) const
{
    std::vector<std::string> names;
    std::size_t header = FindSection(section);
    if (header == kNone) {
        return names;
    }
    const std::size_t end = SectionEnd(header);
    for (std::size_t i = header + 1; i < end; ++i) {
        if (auto kl = ParseKeyLine(m_lines[i].text)) {
            names.emplace_back(kl->key);
        }
    }
    return names;
}
