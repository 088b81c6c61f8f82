/*
 * Decides which script text an entry may hold in the running edition, and moves the entry to and
 * from its "XVSC" record. SetScript reads the tag's code, hands it to Decide with the edition, the
 * origin and the host's XV language, then stores the bytes, their conversion or a bare tag. Clear
 * and ReadRecord both go through SetScript, so reading a record can also change the host's XV
 * language and can store text other than the archived bytes.
 */
#include "sound/KelXvScript.h"

#include "core/KelEdition.h"
#include "core/KelTaggedRecord.h"
#include "resources/strings/KelMessages.h"
#include "sound/KelRegisteredList.h"
#include "sound/KelXvScriptHost.h"

#include <new>

namespace {

constexpr std::uint32_t kMsgNoMemory = 25028;

struct Language {
    const char* tag;
    int code;
    std::int32_t modeWord;
};

constexpr Language kLanguages[] = {
    {"XV#G", KelXvScript::kLanguageG, kXvsLanguageRomaji},
    {"XV#J", KelXvScript::kLanguageJ, kXvsLanguageKana},
    {"XV#K", KelXvScript::kLanguageK, kXvsLanguageKorean},
    {"XV#C", KelXvScript::kLanguageC, kXvsLanguageChinese},
};

std::string EmptyScript(int code)
{
    for (const Language& language : kLanguages) {
        if (language.code == code) {
            return language.tag;
        }
    }
    return {};
}

// What SetScript stores and what it does to the program's XV language.
struct Decision {
    enum Store { Keep, Convert, EmptyJ, EmptyC } store;
    std::int32_t language; // -1: the XV language stays
};

// The pair returned says what to store and which language to ask the host for. Example: Chinese
// edition, no XV language yet, a file starting "XV#G": b is 1 and the origin is not Stored, so
// convertG holds and the result is Convert with language 1.
Decision Decide(std::int32_t edition, int b, KelXvScript::Origin origin, std::int32_t xvLanguage)
{
    const bool stored = origin == KelXvScript::Origin::Stored;
    // Origin splits the two tags: J is kept only from stored data and G is converted only from a
    // file. The default edition ignores origin and looks at the tag alone.
    const bool keepJ = b == KelXvScript::kLanguageJ && stored;
    const bool convertG = b == KelXvScript::kLanguageG && !stored;
    switch (edition) {
    case kKelEditionKorean:
        return {Decision::EmptyJ, -1};
    case kKelEditionGeneric:
        return {keepJ      ? Decision::Keep
                : convertG ? Decision::Convert
                           : Decision::EmptyJ,
                KelXvScript::kLanguageJ};
    case kKelEditionChinese:
        // With a language already chosen, the script has to fit it and the answer leaves it alone
        // (-1).
        if (xvLanguage == KelXvScript::kLanguageC) {
            return {b == KelXvScript::kLanguageC ? Decision::Keep : Decision::EmptyC, -1};
        }
        if (xvLanguage == KelXvScript::kLanguageG || xvLanguage == KelXvScript::kLanguageJ) {
            return {keepJ ? Decision::Keep : convertG ? Decision::Convert : Decision::EmptyJ, -1};
        }
        // Reached while no language is set, or with a code other than G, J and C. Here the script
        // picks the language, and one that fits nothing falls back to an empty C script.
        if (b == KelXvScript::kLanguageC) {
            return {Decision::Keep, KelXvScript::kLanguageC};
        }
        if (keepJ) {
            return {Decision::Keep, KelXvScript::kLanguageJ};
        }
        if (convertG) {
            return {Decision::Convert, KelXvScript::kLanguageG};
        }
        return {Decision::EmptyC, KelXvScript::kLanguageC};
    default:
        return {b == KelXvScript::kLanguageJ ? Decision::Keep : Decision::EmptyJ, KelXvScript::kLanguageJ};
    }
}

} // namespace

int KelXvScript::GetLanguageCode(const std::string& bytes)
{
    // Only the first four bytes count, so a bare tag is recognised as well; "XV#X" matches no
    // entry and gives -1.
    if (bytes.size() >= 4) {
        for (const Language& language : kLanguages) {
            if (bytes.compare(0, 4, language.tag) == 0) {
                return language.code;
            }
        }
    }
    return -1;
}

bool KelXvScript::IsRomajiEdition(std::int32_t edition)
{
    return edition == kKelEditionGeneric || edition == kKelEditionKorean || edition == kKelEditionChinese;
}

std::int32_t KelXvScript::ModeWordOf(int languageCode)
{
    for (const Language& language : kLanguages) {
        if (language.code == languageCode) {
            return language.modeWord;
        }
    }
    return 0;
}

bool KelXvScript::SetScript(const std::string& bytes, Origin origin)
{
    KelXvScriptHost& host = KelCurrentXvScriptHost();
    // Decide neither keeps nor converts a code of -1, so empty or untagged input ends as a bare
    // tag such as "XV#J".
    const int b = bytes.empty() ? -1 : GetLanguageCode(bytes);
    const Decision decision = Decide(host.GetEdition(), b, origin, host.GetXvLanguage());
    switch (decision.store) {
    case Decision::Keep:
        m_script = bytes;
        break;
    case Decision::Convert:
        // Without the library the conversion returns its input, so a script tagged "XV#G" can be
        // stored here.
        m_script = ConvertToJ(bytes);
        break;
    case Decision::EmptyJ:
        m_script = EmptyScript(kLanguageJ);
        break;
    case Decision::EmptyC:
        m_script = EmptyScript(kLanguageC);
        break;
    }
    // Passing -1 on would clear the host's language instead of leaving it as it is.
    if (decision.language != -1) {
        host.SetXvLanguage(decision.language);
    }
    return true;
}

bool KelXvScript::Clear()
{
    try {
        m_script.clear();
        // The entry does not stay empty: SetScript puts the bare tag of the allowed language in.
        // The name is untouched.
        return SetScript({}, Origin::Stored);
    } catch (const std::bad_alloc&) {
        KelMessageBoxId(kMsgNoMemory, KelMsgIcon::Error);
        return false;
    }
}

// ---- the "XVSC" record ----

bool KelXvScript::Write(KelArchive& archive) const
{
    KelWriteRecordHeader(archive, "XVSC", 2);
    KelWriteItemHeader(archive, 0, static_cast<std::uint32_t>(m_script.size()));
    archive.Write(m_script.data(), m_script.size());
    KelWriteRecordName(archive, 1, m_name);
    return true;
}

std::uint32_t KelXvScript::GetArchiveSize() const
{
    // Has to stay in step with Write: an item added there needs its bytes counted here. Ten script
    // bytes and a five-byte name give 43.
    return static_cast<std::uint32_t>(28 + m_script.size() + m_name.size());
}

bool KelXvScript::Read(KelArchive& archive)
{
    try {
        ReadRecord(archive);
    } catch (...) {
        // A failure halfway through would leave a new script beside an old name, so both are
        // emptied before the exception goes on to the caller.
        m_script.clear();
        m_name.clear();
        throw;
    }
    return true;
}

void KelXvScript::ReadRecord(KelArchive& archive)
{
    KelRecordReader reader(archive, "XVSC");
    while (reader.NextItem()) {
        // Items may come in either order and unknown ids are ignored. An item that is absent
        // leaves its field as it was before the read.
        switch (reader.GetId()) {
        case 0:
            m_script.clear();
            // Stored matters here: in the Generic edition it keeps an "XV#J" script that would be
            // replaced by an empty one if it came from a file.
            SetScript(reader.ReadRestAsString(), Origin::Stored);
            break;
        case 1:
            m_name = KelReadRecordName(reader);
            break;
        default:
            break;
        }
    }
}
