#pragma once
// The case cloner of a local case copied into a repository: ids are kept, the copy gets a new
// case GUID, its user table holds only the repository user who takes the case over, and every
// row that records a user names that user.
#include "kestrindb/copies/CKestrinDBCloner.h"
#include "kestrindb/content/CKestrinUserBase.h"

class CLocalToRepDatabaseCloner : public CKestrinDBCloner {
public:
    explicit CLocalToRepDatabaseCloner(const CKestrinUserBase& user);

protected:
    // The user table gets the repository user's row instead of the source's users; raises a
    // CCXException (kind 3) when that row cannot be written.
    void CloneRelation(CCorvantisDB* source, CCorvantisDB* target, const CTableIdRelation& relation,
                       ICXCloneProgress* progress) override;

private:
    CKestrinUserBase m_user;
};
