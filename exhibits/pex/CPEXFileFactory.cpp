#include "exhibits/pex/CPEXFileFactory.h"

#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CPortableExhibitFile.h"
#include "exhibits/pex/CWriterPEX.h"
#include "fileutil/files/XErrHandler.h"
#include "fileutil/files/XFile.h"
#include "foundation/files/CStagedFile.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/MsFormat.h"

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {
IPEXReaderFactory* g_readerFactory = nullptr;

bool IsExistingFile(const char* path)
{
    std::error_code ec;
    return path && *path && fs::is_regular_file(path, ec);
}

CString FileName(const char* path)
{
    return fs::path(path ? path : "").filename().string();
}

// Logs why a construction was refused before anything was written.
int Refused(const char* function, const char* reason, const char* path)
{
    const std::string format =
        std::string("CPEXFileFactory::") + function + " Construction of PEX File '%s' failed due to a " + reason + ".";
    CXLogPPWarn(FormatString(format.c_str(), path ? path : "").c_str());
    return CPEXFileFactory::eInternalError;
}

// The auxiliary data of a file made from a GUID, a name and a data type.
void SetNewAuxData(CPexAuxData& data, const char* guid, const char* name, int32_t dataType)
{
    data.m_strGUID = guid;
    data.m_strName = name;
    data.m_nDataType = dataType;
    data.m_nAuxDataVersion = 1;
}

// That of an outline, which holds text.
void SetOutlineAuxData(CPexAuxData& data, const char* guid, const char* name)
{
    SetNewAuxData(data, guid, name, CPexAuxData::eOutline);
    data.m_bIsImage = false;
}

int Written(bool ok)
{
    if (!ok)
        return CPEXFileFactory::eWriteFailed;
    XClearError();
    return CPEXFileFactory::eSuccess;
}
} // namespace

bool CPEXFileFactory::TargetExists(const char* path)
{
    XFileStatus status;
    return path && XFile::GetStatus(path, status) && (status.m_attribute & (XFILE_ATTR_DIRECTORY | 0x08)) == 0;
}

int CPEXFileFactory::ConstructImagePEXFile(const char* path, const std::vector<CString>* images, CPexAuxData* data,
                                           int32_t pageCount, const char* ocrPath)
{
    if (!data || !images)
        return Refused("ConstructImagePEXFile", "critical argument being NULL", path);
    if (TargetExists(path))
        return eFileExists;
    if (images->empty())
        return Refused("ConstructImagePEXFile", "zero length image list", path);
    data->m_bIsImage = true;
    CAddFilePEXList pages(true);
    for (const CString& image : *images)
        pages.Add("", FileName(image), image, "", images->size() == 1 ? pageCount : 1);
    CAddFilePEXList ocr(true);
    if (IsExistingFile(ocrPath))
        ocr.Add(data->m_strGUID, "", ocrPath, "", 1);
    return Written(CWriterPEX().Create(path, data, pages.GetFirst(), ocr.GetFirst(), nullptr, nullptr));
}

int CPEXFileFactory::ConstructImagePEXFile(const char* path, const std::vector<CString>* images, const char* guid,
                                           const char* name, int32_t dataType)
{
    CPexAuxData data;
    SetNewAuxData(data, guid, name, dataType);
    return ConstructImagePEXFile(path, images, &data, 1, nullptr);
}

int CPEXFileFactory::ConstructImagePEXFile(const char* path, const char* image, CPexAuxData* data, int32_t pageCount,
                                           const char* ocrPath)
{
    const std::vector<CString> images{CString(image)};
    return ConstructImagePEXFile(path, &images, data, pageCount, ocrPath);
}

int CPEXFileFactory::ConstructFilterPEXFile(const char* path, const char* file, const char* secondFile,
                                            int32_t pageCount, CPexAuxData* data, const char* pageMLPath,
                                            const char* ocrPath)
{
    if (!data)
        return Refused("ConstructFilterPEXFile", "critical argument being NULL", path);
    data->m_bIsImage = false;
    CAddFilePEXList pages(true);
    pages.Add("", FileName(file), file, "", pageCount);
    if (secondFile && *secondFile)
        pages.Add("", FileName(secondFile), secondFile, "", pageCount);
    if (TargetExists(path))
        return eFileExists;
    CAddFilePEXList pageML(true);
    if (IsExistingFile(pageMLPath))
        pageML.Add("", "", pageMLPath, "", 1);
    CAddFilePEXList ocr(true);
    if (IsExistingFile(ocrPath))
        ocr.Add("", "", ocrPath, "", 1);
    return Written(CWriterPEX().Create(path, data, pages.GetFirst(), ocr.GetFirst(), nullptr, pageML.GetFirst()));
}

int CPEXFileFactory::ConstructFilterPEXFile(const char* path, const char* file, int32_t pageCount, CPexAuxData* data,
                                            const char* pageMLPath, const char* ocrPath)
{
    return ConstructFilterPEXFile(path, file, nullptr, pageCount, data, pageMLPath, ocrPath);
}

int CPEXFileFactory::ConstructFilterPEXFile(const char* path, const char* file, int32_t pageCount, const char* guid,
                                            const char* name, int32_t dataType, const char* pageMLPath,
                                            const char* ocrPath)
{
    CPexAuxData data;
    SetNewAuxData(data, guid, name, dataType);
    return ConstructFilterPEXFile(path, file, nullptr, pageCount, &data, pageMLPath, ocrPath);
}

int CPEXFileFactory::ConstructFilterPEXFile(const char* path, const char* file, const char* secondFile,
                                            int32_t pageCount, const char* guid, const char* name,
                                            const char* pageMLPath, const char* ocrPath)
{
    CPexAuxData data;
    SetNewAuxData(data, guid, name, CPexAuxData::eResearch);
    return ConstructFilterPEXFile(path, file, secondFile, pageCount, &data, pageMLPath, ocrPath);
}

int CPEXFileFactory::ConstructOutlinePEXFile(const char* path, const char* textPath, const char* guid,
                                             const char* name, bool failIfExists)
{
    CPexAuxData data;
    SetOutlineAuxData(data, guid, name);
    CAddFilePEXList item(true);
    item.Add(guid, "", textPath, "", 1);
    if (failIfExists && TargetExists(path))
        return eFileExists;
    return Written(CWriterPEX().Create(path, &data, item.GetFirst(), nullptr, nullptr, nullptr));
}

CString CPEXFileFactory::GetErrorText(int code, const char* path)
{
    switch (code) {
    case eSuccess: return CString();
    case eInternalError:
        return FormatString("An internal error prevented the creation of the file '%s'.", path ? path : "");
    case eFileExists:
        return FormatString("The PEX file '%s' already exists and cannot be overwritten.", path ? path : "");
    case eWriteFailed:
        return FormatString("A disk error prevented the creation of the PEX file '%s'. Possible problems include write "
                            "permissions, network problems, or a full disk.",
                            path ? path : "");
    default: return CString();
    }
}

std::unique_ptr<IPEXFile> CPEXFileFactory::OpenPEXFile(const char* path, bool flag)
{
    auto file = std::make_unique<CPEXFile>(flag ? nullptr : g_readerFactory);
    file->OpenPexFile(path); // throws; the object goes with the unwinding
    return file;
}

std::unique_ptr<IPEXFile> CPEXFileFactory::OpenPEXFileWithHandle(FILE* handle)
{
    auto file = std::make_unique<CPEXFile>(g_readerFactory);
    file->OpenPexFileWithHandle(handle);
    return file;
}

std::unique_ptr<IPEXFile> CPEXFileFactory::OpenImagePEXFile(const char* path)
{
    CXLogPPDebug("static IPEXFile *CPEXFileFactory::OpenImagePEXFile(const char *)");
    std::unique_ptr<IPEXFile> file = OpenPEXFile(path, false);
    if (!file->IsImage())
        throw CCXException(2,
                           FormatString("Could not open PEX file '%s'. It did not contain an image.", path ? path : ""),
                           "", __FILE__, __LINE__);
    return file;
}

std::unique_ptr<IPEXFile> CPEXFileFactory::OpenImagePEXFileWithHandle(FILE* handle)
{
    std::unique_ptr<IPEXFile> file = OpenPEXFileWithHandle(handle);
    if (!file->IsImage())
        throw CCXException(2, "Could not open PEX file with input handle. It did not contain an image.", "", __FILE__,
                           __LINE__);
    return file;
}

std::unique_ptr<IPEXFile> CPEXFileFactory::OpenTextPEXFile(const char* path)
{
    std::unique_ptr<IPEXFile> file = OpenPEXFile(path, false);
    if (file->IsImage())
        throw CCXException(2,
                           FormatString("Could not open PEX file '%s'. It did not contain a valid text file.",
                                        path ? path : ""),
                           "", __FILE__, __LINE__);
    return file;
}

std::unique_ptr<CPortableExhibitFile> CPEXFileFactory::OpenPortableExhibitFile(const char* path)
{
    auto file = std::make_unique<CPortableExhibitFile>(CString(path));
    file->ReadMainFile();
    return file;
}

bool CPEXFileFactory::CopyPEXFile(const char* source, const char* target, CPexAuxData* data, const char* ocrPath,
                                  bool failIfExists)
{
    if (!source || !target || !data)
        return false;
    if (failIfExists && TargetExists(target))
        return false;
    // The copy is made and given its new identity under a staged name: a target that holds the
    // source's identity is never left, whatever fails.
    CStagedFile staged(target);
    if (!staged.Begin() || !staged.CopyFrom(source))
        return false;
    CWriterPEX writer;
    if (!writer.UpdateAuxData(staged.Path().c_str(), data))
        return false;
    if (ocrPath && *ocrPath) {
        if (IsExistingFile(ocrPath)) {
            CAddFilePEX item;
            item.m_strID = data->m_strGUID;
            item.m_strSourcePath = ocrPath;
            CPexAuxData copy(*data);
            if (!writer.InsertOCR(staged.Path().c_str(), &copy, &item))
                CXLogPPError(FormatString("Failed to insert OCR into PEX file %s", target ? target : "").c_str());
        } else {
            CXLogPPError(FormatString("OCR file not found %s", ocrPath).c_str());
        }
    }
    if (failIfExists && TargetExists(target))
        return false;
    return staged.Commit();
}

int CPEXFileFactory::UpdateOutlineAuxData(const char* path, const char* guid, const char* name)
{
    CPexAuxData data;
    SetOutlineAuxData(data, guid, name);
    return CWriterPEX().UpdateAuxData(path, &data) ? eSuccess : eWriteFailed;
}

int CPEXFileFactory::SetPEXFileRTF(const char* path, CPexAuxData* data, const char* rtfPath)
{
    CAddFilePEX item;
    item.m_strSourcePath = rtfPath;
    const bool ok = CWriterPEX().InsertRTF(path, data, rtfPath && *rtfPath ? &item : nullptr);
    return ok ? eSuccess : eWriteFailed;
}

void CPEXFileFactory::SetReaderFactory(IPEXReaderFactory* factory)
{
    g_readerFactory = factory;
}

IPEXReaderFactory* CPEXFileFactory::GetReaderFactory()
{
    return g_readerFactory;
}
