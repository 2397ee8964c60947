/*
 * Takes a repository document from opening to closing, with the list as its owner. OpenDocument
 * runs m_open, the caller's attach and m_load in that order, and a document enters m_docs between
 * the first two. CloseDocument is the single way out of m_docs, used by a failed attach, CloseAll
 * and the destructor alike. The AdminStartup helpers work on strings alone and touch no document.
 */
#include "qvadmin/document/CAdminDocList.h"

#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/CAdminDoc.h"

#include <algorithm>
#include <cctype>

CAdminDocList::CAdminDocList(OpenFn open, LoadFn load) : m_open(std::move(open)), m_load(std::move(load))
{
    // Calling an empty std::function throws, so both steps get a default here and can be called
    // untested later.
    if (!m_open)
        m_open = [](CAdminDoc& doc) { return doc.OnNewDocument(); };
    if (!m_load)
        m_load = [](CAdminDoc& doc) { doc.StartUpdateThread(); };
}

CAdminDocList::~CAdminDocList()
{
    CloseAll();
}

CAdminDoc* CAdminDocList::OpenDocument(bool startup, const AttachFn& attach)
{
    auto doc = std::make_unique<CAdminDoc>();
    doc->SetStartupDocument(startup);
    // A document that fails here was never listed, so it is destroyed without OnCloseDocument.
    if (!m_open(*doc))
        return nullptr;
    CAdminDoc* opened = doc.get();
    // In the list before its window is made: messages the window's making lets through name
    // an open document.
    m_docs.push_back(std::move(doc));
    if (!attach || !attach(*opened)) {
        CXLOG_REPORT(CXLOG_ERROR, "The window of the repository could not be made");
        CloseDocument(opened);
        return nullptr;
    }
    m_load(*opened);
    return opened;
}

bool CAdminDocList::Contains(const CAdminDoc* doc) const
{
    // Compares addresses only, so even a pointer to a destroyed document may be asked about.
    return doc && std::any_of(m_docs.begin(), m_docs.end(), [doc](const auto& held) { return held.get() == doc; });
}

bool CAdminDocList::CloseDocument(CAdminDoc* doc)
{
    auto it = std::find_if(m_docs.begin(), m_docs.end(), [doc](const auto& held) { return held.get() == doc; });
    if (!doc || it == m_docs.end())
        return false;
    // Out of the list first: what closing lets through no longer finds it.
    std::unique_ptr<CAdminDoc> closing = std::move(*it);
    m_docs.erase(it);
    // The local pointer keeps the document alive through this call and destroys it on return; a
    // nested close of the same document gets false.
    closing->OnCloseDocument();
    return true;
}

void CAdminDocList::CloseAll()
{
    // The last entry is read afresh each round, so closing may itself shorten the list.
    while (!m_docs.empty())
        CloseDocument(m_docs.back().get());
}

namespace AdminStartup {

bool IsAutomationLaunch(const std::vector<std::string>& arguments)
{
    for (std::string argument : arguments) {
        // The length test passes over a bare "-" and guards the index. "/Embedding" becomes
        // "embedding" and matches, while "--embedding" keeps one dash and does not.
        if (argument.size() < 2 || (argument[0] != '-' && argument[0] != '/'))
            continue;
        argument.erase(0, 1);
        for (char& c : argument)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (argument == "embedding" || argument == "automation")
            return true;
    }
    return false;
}

std::string HelpTopicsFailure(const std::string& path)
{
    return "Failed to display help topics.\n" + path;
}

std::string HelpContextFailure(const std::string& path, unsigned helpId)
{
    return "Failed to display help.\n" + path + "\nHelp ID = " + std::to_string(helpId);
}

} // namespace AdminStartup
