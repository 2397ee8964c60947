#include "legacyimport/firebird/LDocumentImpl.h"

#include "foundation/files/LRawFile.h"
#include "foundation/text/LTrace.h"
#include "platform/win/PathMap.h"

#include <sys/stat.h>

#include <string>

namespace FBDB {

void LDocumentImpl::GetContents(QVDB::SDocBuffer& buffer)
{
    QVFC::LTrace trace("IDocument", "GetContents");
    const std::string path = PathMap::Process().MapOrEmpty(m_strPath);
    struct stat info {};
    QVFC::LRawFile file;
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        !file.Open(path.c_str(), QVFC::LRawFile::modeRead)) {
        trace.Error("%s: Unable to open file!", m_strPath.c_str());
        buffer.m_nLength = 0;
        return;
    }
    if (file.Seek(static_cast<int32_t>(buffer.m_nOffset), QVFC::LRawFile::seekBegin) < 0) {
        buffer.m_nLength = -1;
        return;
    }
    buffer.m_nLength = buffer.m_nLength > 0 && buffer.m_pData ? file.Read(buffer.m_pData, buffer.m_nLength) : 0;
}

} // namespace FBDB
