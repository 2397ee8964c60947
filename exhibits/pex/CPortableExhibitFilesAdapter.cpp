#include "exhibits/pex/CPortableExhibitFilesAdapter.h"

#include "exhibits/pex/CPEXFileFactory.h"
#include "fileutil/files/TempFile.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <utility>

namespace {
class CSeamFile : public IPortableExhibitFile {
public:
    explicit CSeamFile(std::unique_ptr<IPEXFile> file) : m_file(std::move(file)) {}
    bool ReadAuxData(int which) override
    {
        CSeamPexAuxData fresh;
        const bool read = m_file->ReadAuxData(&fresh.m_data, static_cast<unsigned long>(which));
        m_aux.m_data = fresh.m_data;
        return read;
    }
    IPexAuxData* GetAuxData() override { return &m_aux; }

private:
    std::unique_ptr<IPEXFile> m_file;
    CSeamPexAuxData m_aux;
};

std::unique_ptr<IPEXFile> Opened(const std::string& path, bool flag)
{
    try {
        return CPEXFileFactory::OpenPEXFile(path.c_str(), flag);
    } catch (const CCXException& e) {
        LogCXException(e, __FILE__, __LINE__);
        return nullptr;
    }
}
} // namespace

std::unique_ptr<IPortableExhibitFile> CPortableExhibitFilesAdapter::OpenPEXFile(const std::string& path, int flag)
{
    std::unique_ptr<IPEXFile> file = Opened(path, flag != 0);
    return file ? std::make_unique<CSeamFile>(std::move(file)) : nullptr;
}

bool CPortableExhibitFilesAdapter::CopyPEXFile(const std::string& source, const std::string& target,
                                               const IPexAuxData& auxData, const std::string& ocrSource,
                                               bool failIfExists, std::string& systemError)
{
    const auto* seam = dynamic_cast<const CSeamPexAuxData*>(&auxData);
    if (!seam) {
        systemError = "The file meta data could not be read.";
        return false;
    }
    CPexAuxData data(seam->m_data);
    if (failIfExists && CPEXFileFactory::TargetExists(target.c_str())) {
        systemError = "The file exists.";
        return false;
    }
    if (!CPEXFileFactory::CopyPEXFile(source.c_str(), target.c_str(), &data, ocrSource.c_str(), failIfExists)) {
        systemError = "The file could not be copied or its meta data could not be written.";
        return false;
    }
    return true;
}

bool CPortableExhibitFilesAdapter::ExtractFirstDocument(const std::string& path, std::string& documentPath)
{
    std::unique_ptr<IPEXFile> file = Opened(path, false);
    CString extracted;
    if (!file || !file->GetFile(extracted)) {
        CXLOG_REPORT(CXLOG_ERROR, "The document of the PEX file could not be extracted: " + path);
        return false;
    }
    // The extracted file goes with the reader: the caller gets a copy of its own.
    CTempFile copy(extracted, true);
    if (copy.m_bFailed) {
        CXLOG_REPORT(CXLOG_ERROR, "The document of the PEX file could not be copied: " + path);
        return false;
    }
    documentPath = std::exchange(copy.m_strPath, std::string());
    return true;
}

int CPortableExhibitFilesAdapter::BuildFromDocument(const std::string& target, const std::string& documentPath,
                                                    const std::string& guid, const std::string& title,
                                                    bool failIfExists)
{
    return CPEXFileFactory::ConstructOutlinePEXFile(target.c_str(), documentPath.c_str(), guid.c_str(), title.c_str(),
                                                    failIfExists);
}
