#include "app/document/KelDocument.h"

#include "resources/strings/KelMessages.h"

#include <fstream>
#include <iterator>

wxIMPLEMENT_DYNAMIC_CLASS(KelDocument, wxDocument);

namespace {

constexpr std::uint32_t kMsgReadFailed = 25014;

} // namespace

bool KelDocument::DoOpenDocument(const wxString& file)
{
    std::ifstream in(file.utf8_string(), std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (in) {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    if (!in.good() && !in.eof()) {
        bytes.clear();
    }
    if (bytes.empty()) {
        KelMessageBoxId(kMsgReadFailed, KelMsgIcon::Error);
        return false;
    }
    m_bytes = std::move(bytes);
    return true;
}

bool KelDocument::DoSaveDocument(const wxString& file)
{
    std::ofstream out(file.utf8_string(), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(m_bytes.data()), static_cast<std::streamsize>(m_bytes.size()));
    return static_cast<bool>(out);
}

bool KelDocument::DeleteContents()
{
    m_bytes.clear();
    return true;
}
