#pragma once
// One highlight list per page index, made on first use and owned here. A new list's updated and
// added signals are forwarded through the provider's; removals stay with the list.
#include "images/view/CPageHilitesProvider.h"

#include <map>

namespace QvImage {

class CMultiPageHilitesProvider : public CPageHilitesProvider {
public:
    explicit CMultiPageHilitesProvider(float fScale = 1.0f) : CPageHilitesProvider(fScale) {}

    size_t GetCount() const override { return m_mapPages.size(); }
    CPageHilites& GetPageHilites(int nPage) override;
    bool HasPageHilites(int nPage) const override;
    bool ArePageHilitesLoaded(int nPage) const override;
    // Visits the lists and changes nothing; the argument has no meaning here.
    void WalkPages(int32_t nArg) override;
    // Empties every list without a signal, then drops the lists.
    void ClearAll() override;

private:
    std::map<int, CPageHilites> m_mapPages;
};

} // namespace QvImage
