#pragma once
// The case upgrader: brings a case database along its version chain. The case database also
// makes one for a moment each time it verifies an open case, to give every issue its place in
// the issue tree.
#include "CorvantisDB/VersionUpgrade.h"

class CKestrinDB;

class CKestrinDBUpgrader {
public:
    CKestrinDBUpgrader(CKestrinDB* database, _IVersionUpgrade::IVersionUpgradeCallback* callback,
                       ICXCloneProgress* progress, bool suppressMarkup);

    // Every issue without a relationship row gets one at the top level, ranked after all
    // existing ranks in the order of the issue names.
    bool SyncIssueRelationshipTable();

private:
    ICXCloneProgress* m_pProgress;
    bool m_bSuppressMarkup;
    CKestrinDB* m_pDB;
    _IVersionUpgrade::IVersionUpgradeCallback* m_pCallback;
};
