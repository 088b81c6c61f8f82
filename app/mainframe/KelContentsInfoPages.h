#pragma once
// The pages of the Contents Information sheet, which the contents sheet's folder builds and registers
// by class name. The frame picks the four page classes of the edition, loads copies of the document's
// values into them, and on OK has them save in a fixed order before it writes each value back:
//
//     KelContentsInfoPages::Register("KelContentsInfoPageOD", [](wxWindow* book) {
//         return std::make_unique<MyOriginPage>(book);
//     });
//
// Until all four classes of the edition are registered the command is grey.

#include "content/info/KelContentsInfo.h"
#include "core/KelRectSubObject.h"
#include "core/font/KelFont.h"
#include "terminal/config/KelDisplayConfig.h"

#include <wx/string.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

class wxWindow;

// Copies of what the pages show and change.
struct KelContentsSheetData {
    KelContentsInfo info;
    KelSize areaSize{};
    KelSize displaySize{};
    KelRectSubObject origin{};
    KelDisplayConfig config;
};

class KelContentsInfoPage {
public:
    virtual ~KelContentsInfoPage() = default;
    // The page's window, a child of the sheet's book.
    virtual wxWindow* GetWindow() = 0;
    virtual wxString GetTitle() const = 0;
    virtual void Load(const KelContentsSheetData& data) = 0;
    virtual void Save(KelContentsSheetData& data) = 0;
    // The origin-designation page follows the rendering-size page; told before loading.
    virtual void LinkRenderingSizePage(KelContentsInfoPage*) {}
};

using KelContentsPageMaker = std::function<std::unique_ptr<KelContentsInfoPage>(wxWindow* book)>;

namespace KelContentsInfoPages {

void Register(const std::string& className, KelContentsPageMaker maker);
void Unregister(const std::string& className);
const KelContentsPageMaker* Find(const std::string& className);

} // namespace KelContentsInfoPages

// The page classes of an edition, in their order: QUOR information, rendering size, origin
// designation, terminal information.
std::array<const char*, 4> KelContentsPageClasses(int editionCode);
bool KelContentsPagesRegistered(int editionCode);
