/*
 * Builds the exception that carries a result code together with the engine's own error details,
 * and words its message.
 */
#include "platform/ado/AdoError.h"

#include <cstdio>

namespace ado {

ComError::ComError(HRESULT hr, std::string description, int nativeError, std::string sqlState, bool nothingApplied)
    : m_hr(hr), m_description(std::move(description)), m_native(nativeError), m_sqlState(std::move(sqlState)),
      m_nothingApplied(nothingApplied)
{
}

std::string ComError::ErrorMessage() const
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "IDispatch error #%d (0x%08X)", m_native, static_cast<unsigned>(m_hr));
    // The numeric text is answered only where no description was given.
    return m_description.empty() ? std::string(buf) : m_description;
}

} // namespace ado
