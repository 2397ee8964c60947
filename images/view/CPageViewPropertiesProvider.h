#pragma once
// The source of the pages' view properties; its signal carries the changes of every page.
#include "images/view/CPageViewProperties.h"

namespace QvImage {

class CPageViewPropertiesProvider {
public:
    CPageViewPropertiesProvider() = default;
    CPageViewPropertiesProvider(const CPageViewPropertiesProvider&) = delete;
    CPageViewPropertiesProvider& operator=(const CPageViewPropertiesProvider&) = delete;
    virtual ~CPageViewPropertiesProvider() = default;

    // Makes the provider follow the object's changes.
    virtual void Attach(CPageViewProperties& properties) = 0;
    virtual CPageViewProperties& GetPageViewProperties(int nPage) = 0;
    virtual void OnPageViewPropertiesChanged(CPageViewProperties& properties);

    CPageViewProperties::ChangedSignal m_sigChanged;
};

} // namespace QvImage
