/*
 * Makes a GUID at construction and formats it lazily: an empty m_text means no text yet, so Renew
 * clears it.
 */
#include "repositorydb/model/CGuid.h"

#include "fileutil/text/GuidText.h"
#include "platform/devkitcx/CCXException.h"


CGuid::CGuid()
{
    Renew();
}

void CGuid::Renew()
{
    m_text.clear();
    if (FAILED(CoCreateGuid(&m_guid)))
        ThrowCXExceptionFn(1, "A GUID could not be made.", "CGuid", __LINE__, nullptr);
}

const char* CGuid::GetText() const
{
    if (m_text.empty()) {
        m_text = GuidText(m_guid, true);
    }
    return m_text.c_str();
}
