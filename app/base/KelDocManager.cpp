/*
 * Opens files into a single reused document and keeps the recent-file list observed. A path is
 * first cleaned and made absolute; if a document already has that file it is read again, otherwise
 * creation loads the file into the first existing document, and only with none open does the
 * toolkit make a new one. The save prompt comes before contents are replaced, and each change to
 * the history ends by calling the observer.
 */
#include "app/base/KelDocManager.h"

#include <wx/filehistory.h>
#include <wx/filename.h>

#include <filesystem>
#include <system_error>
#include <vector>

KelDocManager::KelDocManager() : wxDocManager(0, false)
{
    // Here, not in the base's constructor, so that this class's file history is made.
    Initialize();
}

wxString KelDocManager::NormalizePath(const wxString& path)
{
    wxString p = path;
    // Handles a quoted argument: "/tmp/a b" with its quotes, and even text after the closing one,
    // comes out as /tmp/a b.
    if (p.StartsWith("\"")) {
        p.Remove(0, 1);
    }
    const int quote = p.Find('"', true);
    if (quote != wxNOT_FOUND) {
        p.Truncate(static_cast<size_t>(quote));
    }
    if (p.empty()) {
        return {};
    }
    std::error_code error;
    const std::filesystem::path fsPath(p.utf8_string());
    std::filesystem::path absolute = std::filesystem::absolute(fsPath, error);
    if (error) {
        return {};
    }
    // A link to a document opens the document it points to.
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, error);
    if (!error) {
        absolute = resolved;
    }
    return wxString::FromUTF8(absolute.string());
}

wxDocument* KelDocManager::OpenDocumentFile(const wxString& path)
{
    const wxString file = NormalizePath(path);
    if (file.empty()) {
        return nullptr;
    }
    const wxFileName wanted(file);
    for (wxDocument* doc : GetDocumentsVector()) {
        if (wxFileName(doc->GetFilename()) == wanted) {
            // Read anew: the save prompt first, then the file from disk.
            if (!doc->OnSaveModified()) {
                return nullptr;
            }
            // The user has saved or given up the changes by now, so the reload starts from an
            // unmodified document.
            doc->Modify(false);
            if (!doc->OnOpenDocument(file)) {
                return nullptr;
            }
            AddFileToHistory(file);
            return doc;
        }
    }
    return CreateDocument(file, wxDOC_SILENT);
}

wxDocument* KelDocManager::CreateDocument(const wxString& path, long flags)
{
    const wxDocVector documents = GetDocumentsVector();
    if (documents.empty()) {
        return wxDocManager::CreateDocument(path, flags);
    }
    wxDocument* document = documents.front();
    if ((flags & wxDOC_NEW) != 0) {
        if (!document->OnSaveModified()) {
            return nullptr;
        }
        // The same document object is emptied and used again, so pointers to it stay valid.
        document->DeleteContents();
        return document->OnNewDocument() ? document : nullptr;
    }
    wxString file = path;
    if (file.empty()) {
        // The selection call wants a plain array, while the manager keeps its templates in a
        // linked list.
        std::vector<wxDocTemplate*> templates;
        for (wxList::compatibility_iterator node = GetTemplates().GetFirst(); node; node = node->GetNext()) {
            templates.push_back(static_cast<wxDocTemplate*>(node->GetData()));
        }
        if (templates.empty() ||
            !SelectDocumentPath(templates.data(), static_cast<int>(templates.size()), file, flags)) {
            // Cancelling the file choice ends here, before the save prompt, and leaves the open
            // document untouched.
            return nullptr;
        }
    }
    if (!document->OnSaveModified()) {
        return nullptr;
    }
    document->Modify(false);
    if (!document->OnOpenDocument(file)) {
        // The document gives itself back as it was before the open.
        return nullptr;
    }
    // Reached only after a successful open, so a file that failed to load is not added here.
    AddFileToHistory(file);
    return document;
}

void KelDocManager::AddFileToHistory(const wxString& file)
{
    wxDocManager::AddFileToHistory(file);
    // The base has updated the list first, so the observer sees the new entries.
    HistoryChanged();
}

void KelDocManager::RemoveFileFromHistory(size_t index)
{
    wxDocManager::RemoveFileFromHistory(index);
    HistoryChanged();
}

wxFileHistory* KelDocManager::OnCreateFileHistory()
{
    return new wxFileHistory(kRecentFileCount, kFirstRecentFileId);
}

void KelDocManager::HistoryChanged()
{
    // The observer is optional; without one the history still works.
    if (m_historyObserver) {
        m_historyObserver();
    }
}
