#pragma once
// The issue links of the case as a data set whose changes refresh the issue caches of the
// annotations concerned: the annotation a link left, then the one it joined.
#include "kestrinconverter/tables/CIssueLinkDataSet.h"

namespace KestrinConv {

class CIssueListDataSet : public CIssueLinkDataSet {
public:
    using CIssueLinkDataSet::CIssueLinkDataSet;

    // An update whose after hook refreshes both annotations even when the owner did not change.
    bool UpdateForced();

    // Turns the refresh hooks off.
    bool Suppress = false;

protected:
    void AfterWrite(bool insert) override;
    void BeforeDelete() override { m_removedListId = IssueListId; }
    void AfterDelete() override;

private:
    uint32_t m_removedListId = 0;
    bool m_forced = false;
};

} // namespace KestrinConv
