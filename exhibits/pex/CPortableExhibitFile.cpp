#include "exhibits/pex/CPortableExhibitFile.h"

#include "exhibits/pex/CPexAuxData.h"
#include "exhibits/pex/CReaderPEX.h"
#include "exhibits/pex/CWriterPEX.h"
#include "fileutil/files/TempFile.h"
#include "fileutil/text/ImageFileTypes.h"
#include "platform/mfc/CInvalidArgException.h"
#include "platform/win/ContentFileMode.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {
constexpr const char* kSource = "PortableExhibitFile";

[[noreturn]] void Throw(const CString& message, const CString& file, int line)
{
    throw CPortableExhibitException(message, file, kSource, line);
}

CString NameOf(const CString& path)
{
    return fs::path(path.GetString()).filename().string();
}

// Moves a file, by copy where a rename cannot cross file systems; the system's text on failure.
bool MoveFileTo(const CString& source, const CString& target, std::string& error)
{
    std::error_code ec;
    fs::rename(source.GetString(), target.GetString(), ec);
    if (ec == std::errc::cross_device_link) {
        ec.clear();
        ContentFile::Copy(source.GetString(), target.GetString(), true, ec);
        if (!ec)
            fs::remove(source.GetString(), ec);
    }
    if (ec)
        error = ec.message();
    return !ec;
}

void CheckIndex(size_t size, int i)
{
    if (i < 0 || static_cast<size_t>(i) >= size)
        throw CInvalidArgException();
}
} // namespace

CPortableExhibitFile::CPEXFile::IMAGE_FILE::IMAGE_FILE(CString id, CString path, CString name)
    : m_strID(std::move(id)), m_strPath(std::move(path)), m_strName(std::move(name))
{
    if (m_strName.IsEmpty())
        m_strName = NameOf(m_strPath);
}

CPortableExhibitFile::CPEXFile::CPEXFile(CString path)
    : m_strPath(std::move(path)), m_pAuxData(std::make_unique<CPexAuxData>())
{
}

CPortableExhibitFile::CPEXFile::~CPEXFile()
{
    m_pAuxData.reset();
    m_pTempFolder.reset();
}

void CPortableExhibitFile::CPEXFile::ReadAuxData()
{
    if (m_bAuxDataRead)
        return;
    CReaderPEX reader;
    if (!reader.Open(m_strPath))
        Throw("Failed to open file!", m_strPath, __LINE__);
    if (!reader.ReadAuxData(m_pAuxData.get(), static_cast<unsigned long>(-1)))
        Throw("Failed to read file!", m_strPath, __LINE__);
    m_bAuxDataRead = true;
}

void CPortableExhibitFile::CPEXFile::ExtractPages()
{
    if (!m_aImageFiles.empty())
        return;
    const CString folder = GetTempFolder();
    CReaderPEX reader;
    if (!reader.Open(m_strPath))
        Throw("Failed to open PEX file!", m_strPath, __LINE__);
    for (uint32_t i = 0; i < m_pAuxData->m_nPageCount; ++i) {
        const CPexAuxDataPage* page = m_pAuxData->GetPage(i);
        CString extracted;
        if (!page || !reader.GetPageFile(page, extracted))
            Throw("Failed to read PEX page file!", m_strPath, __LINE__);
        const CString moved = (fs::path(folder.GetString()) / NameOf(extracted).GetString()).string();
        std::string error;
        if (!MoveFileTo(extracted, moved, error))
            Throw(error, extracted, __LINE__);
        m_aImageFiles.emplace_back(page->m_file.m_strID, moved, page->m_strOriginal);
    }
}

void CPortableExhibitFile::CPEXFile::AddImageFile(const char* path)
{
    m_aImageFiles.emplace_back(CString(), CString(path), CString());
}

void CPortableExhibitFile::CPEXFile::MoveUp(int i)
{
    CheckIndex(m_aImageFiles.size(), i);
    CheckIndex(m_aImageFiles.size(), i - 1);
    std::swap(m_aImageFiles[static_cast<size_t>(i)], m_aImageFiles[static_cast<size_t>(i - 1)]);
}

void CPortableExhibitFile::CPEXFile::MoveDown(int i)
{
    CheckIndex(m_aImageFiles.size(), i);
    CheckIndex(m_aImageFiles.size(), i + 1);
    std::swap(m_aImageFiles[static_cast<size_t>(i)], m_aImageFiles[static_cast<size_t>(i + 1)]);
}

bool CPortableExhibitFile::CPEXFile::HasPdfImage() const
{
    for (const IMAGE_FILE& file : m_aImageFiles)
        if (ImageTypeOfFile(file.m_strPath) == IMAGE_PDF)
            return true;
    return false;
}

void CPortableExhibitFile::CPEXFile::GetImagePaths(std::vector<CString>& paths) const
{
    for (const IMAGE_FILE& file : m_aImageFiles)
        paths.push_back(file.m_strPath);
}

CString CPortableExhibitFile::CPEXFile::GetTempFolder()
{
    if (!m_pTempFolder)
        m_pTempFolder = std::make_unique<CTempFolder>();
    return m_pTempFolder->m_strPath;
}

CString CPortableExhibitFile::CPEXFile::GetOcrTempPath()
{
    ReadAuxData();
    // The GUID comes from the file: only a plain file name may name the file in the folder.
    const std::string guid = m_pAuxData->m_strGUID.GetString();
    if (guid.empty() || guid == "." || guid == ".." || guid.find_first_of("/\\") != std::string::npos ||
        guid.find('\0') != std::string::npos)
        Throw("Failed to update PEX file with OCR data!", m_strPath, __LINE__);
    return (fs::path(GetTempFolder().GetString()) / (guid + ".xml")).string();
}

bool CPortableExhibitFile::CPEXFile::UpdateOcr()
{
    const CString source = GetOcrTempPath();
    const CString target = (fs::path(source.GetString()).parent_path() / "OCR.xml").string();
    std::error_code ec;
    if (fs::exists(target.GetString(), ec) && !fs::remove(target.GetString(), ec))
        Throw(ec.message(), target, __LINE__);
    std::string error;
    if (!MoveFileTo(source, target, error))
        Throw(error, target, __LINE__);
    CAddFilePEX item;
    item.m_strID = m_pAuxData->m_strGUID;
    item.m_strName = m_pAuxData->m_strGUID + ".xml";
    item.m_strSourcePath = target;
    item.m_nPages = 1;
    if (!CWriterPEX().InsertOCR(m_strPath, m_pAuxData.get(), &item))
        Throw("Failed to update PEX file with OCR data!", m_strPath, __LINE__);
    return true;
}

bool CPortableExhibitFile::CPEXFile::RemoveOcr()
{
    m_pAuxData->SetOcrFile(nullptr);
    if (!CWriterPEX().RemoveOCR(m_strPath, m_pAuxData.get()))
        Throw("Failed to update PEX file!", m_strPath, __LINE__);
    return true;
}

CPortableExhibitFile::CPortableExhibitFile(const CString& path) : m_strPath(path)
{
    const fs::path file(path.GetString());
    const fs::path copy = file.parent_path() / "V1" / file.filename();
    std::error_code ec;
    if (fs::is_regular_file(copy, ec))
        m_strVersion1Path = copy.string();
    m_bHasVersion1 = !m_strVersion1Path.IsEmpty();
}

CPortableExhibitFile::~CPortableExhibitFile() = default;

void CPortableExhibitFile::ReadMainFile()
{
    if (!m_pFile)
        m_pFile = std::make_unique<CPEXFile>(m_strPath);
    m_pFile->ReadAuxData();
}

void CPortableExhibitFile::ReadVersion1File()
{
    if (!m_pVersion1File)
        m_pVersion1File = std::make_unique<CPEXFile>(m_strVersion1Path);
    m_pVersion1File->ReadAuxData();
}

CPortableExhibitFile::CPEXFile& CPortableExhibitFile::Main() const
{
    // What the main file says is known only once it was read.
    if (!m_pFile || !m_pFile->m_bAuxDataRead)
        Throw("Failed to read file!", m_strPath, __LINE__);
    return *m_pFile;
}

CString CPortableExhibitFile::GetName() const
{
    return Main().m_pAuxData->m_strName;
}

uint32_t CPortableExhibitFile::GetPageCount() const
{
    return Main().m_pAuxData->m_nPageCount;
}

bool CPortableExhibitFile::HasOcr() const
{
    return Main().m_pAuxData->m_bHasOcr;
}

void CPortableExhibitFile::AddImageFile(const char* path, const std::vector<CString>* version1Paths)
{
    Main().AddImageFile(path);
    if (!m_pVersion1File)
        return;
    if (version1Paths) {
        for (const CString& copy : *version1Paths)
            m_pVersion1File->AddImageFile(copy);
    } else {
        m_pVersion1File->AddImageFile(path);
    }
}

void CPortableExhibitFile::MoveUp(int i)
{
    Main().MoveUp(i);
    if (m_pVersion1File)
        m_pVersion1File->MoveUp(i);
}

void CPortableExhibitFile::MoveDown(int i)
{
    Main().MoveDown(i);
    if (m_pVersion1File)
        m_pVersion1File->MoveDown(i);
}

void CPortableExhibitFile::RemoveImageFile(int i)
{
    CPEXFile& main = Main();
    CheckIndex(main.m_aImageFiles.size(), i);
    const bool pdf = ImageTypeOfFile(main.m_aImageFiles[static_cast<size_t>(i)].m_strPath) == IMAGE_PDF;
    main.m_aImageFiles.erase(main.m_aImageFiles.begin() + i);
    if (!m_bHasVersion1 || !m_pVersion1File)
        return;
    std::vector<CPEXFile::IMAGE_FILE>& copies = m_pVersion1File->m_aImageFiles;
    if (pdf) {
        copies.clear();
        return;
    }
    CheckIndex(copies.size(), i);
    copies.erase(copies.begin() + i);
}

bool CPortableExhibitFile::RemoveOcr()
{
    bool result = Main().RemoveOcr();
    if (m_pVersion1File)
        result = m_pVersion1File->RemoveOcr();
    return result;
}
