#pragma once
// The program's document manager. The program keeps one document for the whole run: New and Open reset
// it (the save prompt, then its contents emptied and made new or read) instead of closing it and making
// another, so the data root and what its end writes exist once. Opening the file of a document that is open
// already reads it again from disk (after the save prompt when it is modified) instead of only showing it.
// The recent-file list holds four entries under the program's command ids, and every change of it is
// reported, so that the application can keep it in its registry key.

#include <wx/docview.h>

#include <functional>

class KelDocManager : public wxDocManager {
public:
    static constexpr int kFirstRecentFileId = 57616;
    static constexpr int kRecentFileCount = 4;

    KelDocManager();

    // Opens the path (quotes around it are dropped; made absolute, links resolved); the document, or
    // null when it could not be opened.
    wxDocument* OpenDocumentFile(const wxString& path);
    // The first document is made as the base makes it; later News and Opens reuse it.
    wxDocument* CreateDocument(const wxString& path, long flags = 0) override;

    // The path as OpenDocumentFile opens it: one leading quote dropped, cut at the last quote, absolute,
    // links resolved; empty when it cannot be made absolute. No length limit.
    static wxString NormalizePath(const wxString& path);

    void AddFileToHistory(const wxString& file) override;
    void RemoveFileFromHistory(size_t index) override;
    wxFileHistory* OnCreateFileHistory() override;

    void SetHistoryObserver(std::function<void()> observer) { m_historyObserver = std::move(observer); }

private:
    void HistoryChanged();

    std::function<void()> m_historyObserver;
};
