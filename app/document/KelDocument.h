#pragma once
// The program's document: a wxDocument that embeds the data root, tells its views of every change with
// the hint records of the model, refuses New and closing while an editor holds a track, and reads and
// writes the native file itself (never through the stream wx would write in place): saving goes to a
// temporary file beside the target that replaces it only when complete.

#include "core/KelDataRoot.h"
#include "core/KelDocumentHost.h"
#include "core/KelLoadReport.h"
#include "core/KelOwnerLink.h"

#include <functional>
#include <string>
#include <vector>

#include <wx/docview.h>

class KelAppSettings;
class KelDocumentEnvironment;

// The Save As dialog as it opens: its title, starting folder, proposed name and filter.
struct KelSaveDialogSpec {
    wxString title;
    wxString folder;
    wxString name;
    wxString filter;
};

class KelDocument : public wxDocument, public KelDocumentHost {
public:
    KelDocument();
    ~KelDocument() override;

    // The environment every document made afterwards passes to its data root; the application
    // registers its own at start.
    static void SetEnvironment(KelDocumentEnvironment* environment);
    // Told after every change the views are told of (windows that follow the document but are no view).
    static void SetChangeListener(std::function<void()> listener);
    // Where the file dialogs start when the document has no folder of its own ([Setting] "file path").
    static void SetFolderSettings(KelAppSettings* settings);
    // Runs the Save As dialog: the chosen path, empty for Cancel. By default a wxFileDialog.
    static void SetSaveDialogRunner(std::function<wxString(const KelSaveDialogSpec&)> runner);
    // The document files' filter of the Open and Save As dialogs.
    static wxString GetFileFilter(bool ver2);

    KelDataRoot& GetDataRoot() { return m_root; }

    // KelDocumentHost
    void UpdateAllViews(const KelViewHint& hint) override;
    void SetModifiedFlag(bool modified = true) override { Modify(modified); }

    // The older save variant for the TQ-2 series, selected around one save.
    void SetVer2Format(bool on = true) { m_ver2 = on; }
    void ClearVer2Format() { m_ver2 = false; }
    bool IsVer2Format() const { return m_ver2; }

    // The name Save As proposes: the file's, or the title cut at its first space (and the like) with
    // ".kel".
    wxString GetProposedSaveName() const;
    KelSaveDialogSpec BuildSaveDialog() const;

    bool OnNewDocument() override;
    bool OnOpenDocument(const wxString& path) override;
    bool OnSaveModified() override;
    bool Save() override;
    bool SaveAs() override;
    bool DeleteContents() override;

protected:
    bool DoOpenDocument(const wxString& path) override;
    bool DoSaveDocument(const wxString& path) override;

private:
    void SendContentsReplaced();
    // The contents as a saved file would hold them, for a failed open to give back.
    std::vector<std::uint8_t> TakeSnapshot() const;
    void RestoreSnapshot(const std::vector<std::uint8_t>& bytes);

    KelDataRoot m_root;
    KelOwnerLink m_link;
    // What an open shows once it is over: the banner correction.
    KelLoadReport m_openEnd;
    bool m_ver2 = false;

    wxDECLARE_DYNAMIC_CLASS(KelDocument);
};
