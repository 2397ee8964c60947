#pragma once
// One set of view properties per page index, made on first use from the defaults (not from the
// global properties), owned here and never removed, so their addresses stay valid.
#include "images/view/CPageViewPropertiesProvider.h"

#include <map>
#include <memory>

namespace QvImage {

class CMultiPageViewPropertiesProvider : public CPageViewPropertiesProvider {
public:
    void Attach(CPageViewProperties& properties) override;
    CPageViewProperties& GetPageViewProperties(int nPage) override;

private:
    // Slots attached to outside objects track this token, so they go quiet once the provider is gone.
    std::shared_ptr<int> m_spAlive = std::make_shared<int>(0);
    std::map<int, CPageViewProperties> m_mapPages;
};

} // namespace QvImage
