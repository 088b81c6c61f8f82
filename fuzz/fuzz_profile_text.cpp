// fuzz-libs: vosk_platform
// The INI text on any bytes, as the settings and the registry file read it: the text comes back byte for
// byte; every section, key and value is found again, and a value's struct and number decode or refuse.
// A change rewrites only its own line, and the text it gives parses to itself. The same bytes as the
// registry file: keys, subkeys and values are looked up (a few, since each call reads the file).
#include "platform/KelProfile.h"
#include "platform/KelProfileText.h"
#include "platform/KelRegistry.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace {

void CheckText(std::string_view bytes)
{
    KelProfileText text(bytes);
    if (text.ToBytes() != bytes) {
        std::abort();
    }
    for (const std::string& section : text.SectionNames()) {
        if (!text.HasSection(section)) {
            std::abort();
        }
        for (const std::string& key : text.KeyNames(section)) {
            std::string value;
            if (!text.GetValue(section, key, value)) {
                std::abort();
            }
            (void)KelProfile::DecodeStruct(value);
            (void)KelProfile::ParseInt(value);
        }
    }
    KelProfileText changed(bytes);
    changed.SetValue("Fuzz", "Key", "value");
    changed.DeleteKey("Fuzz", "Other");
    const std::string rewritten = changed.ToBytes();
    if (KelProfileText(rewritten).ToBytes() != rewritten) {
        std::abort();
    }
    std::string value;
    if (!changed.GetValue("Fuzz", "Key", value) || value != "value") {
        std::abort();
    }
}

void LookUpRegistry(std::string_view bytes)
{
    static const std::string path =
        (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) + "/fuzz_registry_" +
        std::to_string(getpid()) + ".ini";
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    KelRegistry registry(path);
    int lookups = 0;
    for (const std::string& section : KelProfileText(bytes).SectionNames()) {
        if (++lookups > 8) {
            break;
        }
        if (!registry.KeyExists(section) && !section.empty() && section.find_first_not_of('\\') != std::string::npos) {
            std::abort();
        }
        (void)registry.SubkeyNames(section);
        (void)registry.GetString(section, "File1", "");
        (void)registry.GetInt(section, "Count", 0);
    }
    KelRecentFileList recent(registry, "Software");
    recent.ReadList();
    std::remove(path.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckText(bytes);
    LookUpRegistry(bytes);
    return 0;
}
