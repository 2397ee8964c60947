#include "foundation/text/LException.h"

#include "platform/win/WinError.h"

#include <cerrno>
#include <cstring>

namespace QVFC {

LString ErrnoText(int err)
{
    char buf[94] = {0};
    const char* text = ::strerror_r(err, buf, sizeof buf); // GNU form: may return a static text
    LString result(text ? text : "");
    if (result.size() > 93)
        result.resize(93);
    return result;
}

LSystemException::LSystemException() : m_errorCode(errno)
{
    m_message = ErrnoText(m_errorCode);
}

LSystemException::LSystemException(const char* text) : m_errorCode(errno)
{
    m_message = text ? text : "";
    if (m_errorCode != 0)
        m_message += ErrnoText(m_errorCode);
}

LSystemException::LSystemException(const LString& text) : m_errorCode(errno)
{
    m_message = text;
    if (m_errorCode != 0)
        m_message += ErrnoText(m_errorCode);
}

LWin32Exception::LWin32Exception(const char* prefix) : LSystemException(ForSubclass{})
{
    uint32_t code = GetLastError(); // read before anything else can change it
    Fill(code, prefix);
}

LWin32Exception::LWin32Exception(uint32_t code, const char* prefix) : LSystemException(ForSubclass{})
{
    Fill(code, prefix);
}

void LWin32Exception::Fill(uint32_t code, const char* prefix)
{
    m_errorCode = static_cast<int>(code);
    LString text(Win32ErrorText(code));
    if (prefix) {
        m_message = prefix;
        m_message += ": ";
        m_message += text;
    } else {
        m_message = text;
    }
}

} // namespace QVFC
