/*
 * Keeps a table from class name to page maker and tells which four names an edition needs. Makers
 * are registered at run time, and an edition is ready once Find succeeds for all four of its
 * names.
 */
#include "app/mainframe/KelContentsInfoPages.h"

#include <map>

namespace {

std::map<std::string, KelContentsPageMaker>& Makers()
{
    // Built on first use, so a registration made while other files' static objects are being set
    // up still finds a finished map.
    static std::map<std::string, KelContentsPageMaker> makers;
    return makers;
}

} // namespace

void KelContentsInfoPages::Register(const std::string& className, KelContentsPageMaker maker)
{
    // An empty maker removes the name, so whatever Find returns can be called.
    if (!maker) {
        Unregister(className);
        return;
    }
    Makers()[className] = std::move(maker);
}

void KelContentsInfoPages::Unregister(const std::string& className)
{
    Makers().erase(className);
}

// The pointer leads into the map. It stays good while other names come and go, but not after its
// own name is unregistered.
const KelContentsPageMaker* KelContentsInfoPages::Find(const std::string& className)
{
    const auto found = Makers().find(className);
    return found == Makers().end() ? nullptr : &found->second;
}

// The position in the array is the page's role, so the order must hold. Codes without a case get
// the default set.
std::array<const char*, 4> KelContentsPageClasses(int editionCode)
{
    constexpr const char* kOd = "KelContentsInfoPageOD";
    constexpr const char* kTi = "KelContentsInfoPageTIV5";
    switch (editionCode) {
    case 16:
    case 64:
        return {"KelContentsInfoPageQuorGSM", "KelContentsInfoPageRS2", kOd, kTi};
    case 33:
        return {"KelContentsInfoPageQuorARVO", "KelContentsInfoPageRSARVO", kOd, kTi};
    case 35:
        return {"KelContentsInfoPageQuorZandrel", "KelContentsInfoPageRS", kOd, kTi};
    case 48:
        return {"KelContentsInfoPageQuorKR", "KelContentsInfoPageRS2", kOd, kTi};
    default:
        return {"KelContentsInfoPageQuorMARIVO", "KelContentsInfoPageRS", kOd, kTi};
    }
}

bool KelContentsPagesRegistered(int editionCode)
{
    for (const char* name : KelContentsPageClasses(editionCode)) {
        if (!KelContentsInfoPages::Find(name)) {
            return false;
        }
    }
    return true;
}
