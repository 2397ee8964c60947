#pragma once
// The walk every bulk command of the document shares: one repository call per selected entity
// under a progress window, the names of the failures collected and shown in one summary. The
// relation and force-state commands are tables over it. The walk needs nothing of the
// document; the command span and the look-up's exception hand-off below are defined with the
// document (CAdminDoc.cpp), which includes this file.
#include "platform/devkitcx/CCXLogger.h"
#include "qvadmin/document/CEntity.h"
#include "repositorydb/model/QvdbException.h"

#include <functional>
#include <string>

class CAdminDoc;

namespace AdminBulk {

constexpr int kNoSkip = -1;

struct SWalk {
    const char* title;      // of the progress window
    unsigned summaryId;     // the summary's message (string id) and help context
    unsigned helpContext;
    int skipCode;           // an exception with this error code is logged, not listed
    bool closeBeforeSummary; // the progress window goes before the summary is shown
    std::string subject = {}; // the fixed entity's name, for the command's log line
};

// Per item: true when done, false when it failed without an exception (its name is listed);
// a repository exception is logged and listed unless its code is the walk's skip code.
using Step = std::function<bool(const CEntity& item)>;

// Walks the selection in key order; without `show` no progress window is opened (the summary
// still is). Answers whether every item was done (a skipped error counts as done). The walk
// leaves one log line: the command, its subject and items, and how many failed.
bool Walk(const SWalk& walk, const CEntitySelection& selection, bool show, const Step& step);

// A bulk command's span: merges wait while it runs, and the lost-connection message goes out
// at its end when one was requested.
class CCommandSpan {
public:
    explicit CCommandSpan(CAdminDoc& doc);
    ~CCommandSpan();
    CCommandSpan(const CCommandSpan&) = delete;
    CCommandSpan& operator=(const CCommandSpan&) = delete;

private:
    CAdminDoc& m_doc;
};

// Hands a repository exception of a look-up to the document (a lost connection closes it).
void OnLookupException(CAdminDoc& doc, const QVDB::Exception& e);

// Looks the fixed entity of a command up; empty (logged) when it is missing or the look-up
// failed.
template <class Fetch>
auto FindFixed(CAdminDoc& doc, Fetch fetch, const char* missing) -> decltype(fetch())
{
    try {
        auto found = fetch();
        if (!found)
            CXLOG_REPORT(CXLOG_ERROR, missing);
        return found;
    } catch (const QVDB::Exception& e) {
        OnLookupException(doc, e);
        return {};
    }
}

} // namespace AdminBulk
