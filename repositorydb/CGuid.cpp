/*
 * Makes a GUID on construction and writes it as lower-case hex text without braces when first
 * asked; the text is kept until Renew clears it.
 */
#include "repositorydb/CGuid.h"

#include "platform/devkitcx/CCXException.h"

#include <cstdio>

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
        // The text takes 36 characters and the terminator, so 40 bytes hold it.
        char text[40];
        std::snprintf(text, sizeof text, "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                      static_cast<unsigned>(m_guid.Data1), m_guid.Data2, m_guid.Data3, m_guid.Data4[0],
                      m_guid.Data4[1], m_guid.Data4[2], m_guid.Data4[3], m_guid.Data4[4], m_guid.Data4[5],
                      m_guid.Data4[6], m_guid.Data4[7]);
        m_text = text;
    }
    return m_text.c_str();
}
