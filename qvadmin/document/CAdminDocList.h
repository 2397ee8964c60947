#pragma once
// The open repository documents of the program and the step every opening takes: the
// document is made, opens its repository (choice, connection, login), gets its window, and
// only then starts its first background load, so the load's messages find the window's views.
// A document that fails to open, or whose window cannot be made, is dropped again. The list
// owns its documents; user-interface thread only.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CAdminDoc;

class CAdminDocList {
public:
    // Opens the repository of a new document; by default CAdminDoc::OnNewDocument.
    using OpenFn = std::function<bool(CAdminDoc& doc)>;
    // Makes the document's window; false when it cannot be made.
    using AttachFn = std::function<bool(CAdminDoc& doc)>;
    // Starts the document's first load; by default CAdminDoc::StartUpdateThread.
    using LoadFn = std::function<void(CAdminDoc& doc)>;

    explicit CAdminDocList(OpenFn open = {}, LoadFn load = {});
    // Closes every document still open.
    ~CAdminDocList();
    CAdminDocList(const CAdminDocList&) = delete;
    CAdminDocList& operator=(const CAdminDocList&) = delete;

    // The start-up document opens the default repository without asking. Null when the
    // document did not open or got no window.
    CAdminDoc* OpenDocument(bool startup, const AttachFn& attach);

    bool Contains(const CAdminDoc* doc) const;
    size_t Count() const { return m_docs.size(); }
    CAdminDoc* At(size_t index) const { return index < m_docs.size() ? m_docs[index].get() : nullptr; }
    // The first open document (what the About box describes), or null.
    CAdminDoc* First() const { return At(0); }

    // Closes the document (CAdminDoc::OnCloseDocument) and destroys it. Its window must be gone
    // or about to go without touching it. False for a document not in the list.
    bool CloseDocument(CAdminDoc* doc);
    void CloseAll();

private:
    OpenFn m_open;
    LoadFn m_load;
    std::vector<std::unique_ptr<CAdminDoc>> m_docs;
};

namespace AdminStartup {

// Started by the automation system: the switch "-Embedding" or "-Automation" (or with "/"),
// compared without regard to case, anywhere on the command line.
bool IsAutomationLaunch(const std::vector<std::string>& arguments);

// The texts shown when help cannot be shown, with the help file's path.
std::string HelpTopicsFailure(const std::string& path);
std::string HelpContextFailure(const std::string& path, unsigned helpId);

} // namespace AdminStartup
