#include "foundation/files/CSimpleFileWrapper.h"

#include "platform/devkitcx/CCXLogger.h"

#include <cerrno>
#include <cstring>
#include <string>

CSimpleFileWrapper::~CSimpleFileWrapper()
{
    if (!m_bClosed)
        Close();
}

int CSimpleFileWrapper::Open(const char* name, unsigned flags)
{
    const char* mode = (flags & modeCreate) ? "wb" : ((flags & (modeWrite | modeReadWrite)) ? "r+b" : "rb");
    FILE* f = name ? std::fopen(name, mode) : nullptr;
    const int err = errno;
    if (!f) {
        m_bOpened = 0;
        char message[1024];
        std::snprintf(message, sizeof message, "%s", std::strerror(name ? err : EINVAL));
        CXLOG_REPORT(CXLOG_ERROR, std::string("Failed to create file: ") + (name ? name : "") + " with error: " + message);
        return 0;
    }
    m_file.Reset(f);
    m_bOpened = 1;
    m_bClosed = false;
    return 1;
}

bool CSimpleFileWrapper::Write(const void* data, size_t length)
{
    if (length == 0)
        return true;
    if (!m_file)
        return false;
    return std::fwrite(data, 1, length, m_file.Get()) == length;
}

bool CSimpleFileWrapper::WriteString(const char* text)
{
    return Write(text, text ? std::strlen(text) : 0);
}

void CSimpleFileWrapper::Close()
{
    m_file.Reset();
    m_bClosed = true;
}
