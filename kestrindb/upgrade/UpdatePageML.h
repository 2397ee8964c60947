#pragma once
// Page markup regeneration of an older case: the portable exhibit file of every text pleading,
// document and research item is opened by the document viewer's content indexer with
// regeneration on, which writes its page and word information anew; a case with text research
// items has its word index marked to be rebuilt.
#include "CorvantisDB/schema/VersionUpgrade.h"
#include "kestrindb/core/KestrinCaseUpgradeContext.h"

#include <string>

class IKestrinDB;

class UpdatePageML {
public:
    UpdatePageML(IKestrinDB& database, KestrinCaseUpgrade::IStepContext& context, ICXCloneProgress* progress)
        : m_db(database), m_context(context), m_pProgress(progress)
    {
    }
    // Always 1: the calling step counts the pass as one sub-step. Files that cannot be opened
    // are logged and skipped; nothing here fails the upgrade.
    int DoUpdate();

private:
    // One pass over the set's rows; true when it found a row.
    template <class Set>
    bool Pass(const char* logText, Set& set, int dataType);
    void MarkUp(const std::string& name, int dataType);

    IKestrinDB& m_db;
    IKestrinDB* m_pCase = nullptr;
    KestrinCaseUpgrade::IStepContext& m_context;
    ICXCloneProgress* m_pProgress;
};
