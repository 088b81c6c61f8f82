#pragma once
// The "Multiple Events" sheet over a selection of events and backdrop colour entries: the pages the
// request names (by the kinds in the selection) that exist, each lent the track's owner link for the
// sheet's life, loaded and shown in the request's order; after OK the owner (the model's attribute
// edit, through the edit sink) has the pages apply in the request's write order. Destroying the sheet
// object closes the sheet, then the pages go in reverse order.
//
// Until the Base page exists, the sheet gives the effect pages their lifetime limit itself: the
// smallest lifetime among the selected graphics events, so that no decided effect time outlasts any
// of them.

#include "graphics/KelAttributeSheet.h"

#include <memory>
#include <vector>

class KelAccessGuard;
class KelMixPage;
class KelPageFactory;
class KelPropertySheetOnTop;
class wxWindow;

class KelMultiEventSheet {
public:
    explicit KelMultiEventSheet(const KelAttributeSheetRequest& request);
    KelMultiEventSheet(const KelAttributeSheetRequest& request, const KelPageFactory& factory);
    ~KelMultiEventSheet();
    KelMultiEventSheet(const KelMultiEventSheet&) = delete;
    KelMultiEventSheet& operator=(const KelMultiEventSheet&) = delete;

    // Builds the sheet over the parent and runs it modally; true on OK. False without showing anything
    // when no page of the request exists.
    bool Show(wxWindow* parent);
    // The pages write what the author decided.
    void Apply();

    // The page of that id, when it exists (shown or not); the sheet while it is built.
    KelMixPage* FindPage(KelMixPageId id) const;
    KelPropertySheetOnTop* GetSheet() const { return m_sheet.get(); }

private:
    struct Page {
        KelMixPageId id;
        std::unique_ptr<KelMixPage> page;
    };

    void GiveLifetimeLimits();

    KelAttributeSheetRequest m_request;
    std::vector<Page> m_pages;
    std::vector<std::unique_ptr<KelAccessGuard>> m_guards;
    std::unique_ptr<KelPropertySheetOnTop> m_sheet;
};
