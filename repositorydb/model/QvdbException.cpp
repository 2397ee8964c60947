/*
 * Turns failures of the repository layer into one exception type and writes them to the log. The
 * throw functions differ in the type and codes they fix; each passes through the one constructor,
 * which copies its texts.
 */
#include "repositorydb/model/QvdbException.h"

#include "platform/devkitcx/CCXLogger.h"

#include <cstdarg>

namespace QVDB {

// A null origin or info becomes an empty text, since a string must not be built from a null
// pointer.
Exception::Exception(EType type, const char* origin, int32_t errorCode, int32_t nativeCode, const char* info)
    : m_eType(type), m_strOrigin(origin ? origin : ""), m_strInfo(info ? info : ""), m_nErrorCode(errorCode),
      m_nNativeCode(nativeCode)
{
}

QVFC::LString ExceptionLogText(const Exception& e)
{
    // Info "Disk full" with type eSystem and code 5 gives "Disk full, type=2, code=5".
    return QVFC::LString::Formatted("%s, type=%d, code=%d", e.Info().c_str(), static_cast<int>(e.Type()), e.ErrorCode());
}

void LogException(const Exception& e)
{
    // The text goes in as an argument, so a percent sign in it is not read as a format.
    CXLogPPErrorF("%s", ExceptionLogText(e).c_str());
}

void ThrowUnknownEx(const char* origin)
{
    throw Exception(Exception::eUnknown, origin, 0, 0, "An unknown error occurred.");
}

void ThrowNotImplEx(const char* origin)
{
    throw Exception(Exception::eNotImpl, origin, 0, 0, "The operation is not implemented.");
}

void ThrowMiscEx(const char* origin, int32_t errorCode, const char* info)
{
    throw Exception(Exception::eMisc, origin, errorCode, 0, info);
}

void ThrowSystemEx(const char* origin, int32_t errorCode, int32_t nativeCode, const char* info)
{
    throw Exception(Exception::eSystem, origin, errorCode, nativeCode, info);
}

void ThrowApplEx(const char* origin, int32_t errorCode, int32_t nativeCode, const char* info)
{
    throw Exception(Exception::eAppl, origin, errorCode, nativeCode, info);
}

void ThrowQVDBExistsEx(const char* origin, const char* format, ...)
{
    QVFC::LString text;
    // A null format leaves the text empty, and the exception is still raised.
    if (format) {
        va_list args;
        va_start(args, format);
        text.FormatV(format, args);
        va_end(args);
    }
    throw Exception(Exception::eExists, origin, 11, 0, text.c_str());
}

} // namespace QVDB
