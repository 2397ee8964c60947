#pragma once
// A reference to one case, user or group: what the views and commands pass around to name the
// thing looked at or selected. It carries only what finds the entity again.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "repositorydb/model/QvdbListEntries.h"

#include <map>
#include <string>
#include <vector>

class CEntity {
public:
    enum EType { eNone = 0, eCase = 1, eUser = 2, eQuarrel = 3 };

    CEntity() = default;
    CEntity(int type, const QVFC::LIdent& id, const char* name);
    explicit CEntity(const QVDB::SCaseEntry& entry) { SetCase(entry); }
    explicit CEntity(const QVDB::SUserEntry& entry) { SetUser(entry); }
    explicit CEntity(const QVDB::SQuarrelEntry& entry) { SetQuarrel(entry); }
    CEntity(const CEntity&) = default;
    CEntity& operator=(const CEntity&) = default;
    virtual ~CEntity() = default;

    // Identity is the kind and the identifier; the name is only shown.
    bool operator==(const CEntity& other) const;
    bool operator!=(const CEntity& other) const { return !(*this == other); }

    void SetCase(const QVDB::SCaseEntry& entry);
    void SetUser(const QVDB::SUserEntry& entry);
    void SetQuarrel(const QVDB::SQuarrelEntry& entry);

    int m_nType = eNone;
    QVFC::LString m_strName;
    QVFC::LIdent m_id;
};

// Several selected entities, keyed and ordered by identifier.
using CEntitySelection = std::multimap<QVFC::LIdent, CEntity, QVFC::LIdentCmp>;

// Names for a question or a message, one a line: the first `shown`, then "and N more".
std::string ListedNames(const std::vector<std::string>& names, size_t shown = 10);
// What goes with deleted cases, for that many: "Their databases, case files and content
// folders are removed." ("were" once done; "Its database, ..." for one case).
std::string CaseContentsRemoved(size_t cases, bool done);
// The selection's names in its order.
std::vector<std::string> NamesOf(const CEntitySelection& selection);
