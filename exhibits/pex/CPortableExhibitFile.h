#pragma once
// The older object for work on one PEX file: it reads the file's auxiliary data once, extracts
// the page files into a folder of its own, lets the list of image files be reordered and
// shortened, and puts a new OCR file into the container or takes it out. A file of the same name
// in the subfolder "V1" of the file's folder is its version-1 copy, which list changes follow.
// Failures throw CPortableExhibitException (by value); index errors CInvalidArgException.
#include "platform/mfc/CString.h"

#include <memory>
#include <vector>

class CPexAuxData;
class CTempFolder;

class CPortableExhibitException {
public:
    CPortableExhibitException(CString message, CString file, CString sourceFile, int line)
        : m_strMessage(std::move(message)), m_strFile(std::move(file)), m_strSourceFile(std::move(sourceFile)),
          m_nLine(line)
    {
    }
    virtual ~CPortableExhibitException() = default;

    CString m_strMessage;
    CString m_strFile;
    CString m_strSourceFile;
    int m_nLine;
};

class CPortableExhibitFile {
public:
    class CPEXFile {
    public:
        struct IMAGE_FILE {
            IMAGE_FILE() = default;
            // An empty name becomes the file name and extension of the path.
            IMAGE_FILE(CString id, CString path, CString name);
            CString m_strID;
            CString m_strPath;
            CString m_strName;
        };

        explicit CPEXFile(CString path);
        virtual ~CPEXFile();
        CPEXFile(const CPEXFile&) = delete;
        CPEXFile& operator=(const CPEXFile&) = delete;

        // Reads every section, once.
        void ReadAuxData();
        // Fills an empty image list from the container's page files.
        void ExtractPages();
        void AddImageFile(const char* path);
        void MoveUp(int i);
        void MoveDown(int i);
        bool HasPdfImage() const;
        void GetImagePaths(std::vector<CString>& paths) const;
        CString GetTempFolder();
        // "<GUID>.xml" in the temporary folder, where a caller writes the new OCR file; throws
        // when the GUID is no plain file name.
        CString GetOcrTempPath();
        bool UpdateOcr();
        bool RemoveOcr();

        CString m_strPath;
        bool m_bAuxDataRead = false;
        std::unique_ptr<CPexAuxData> m_pAuxData;
        std::unique_ptr<CTempFolder> m_pTempFolder;
        std::vector<IMAGE_FILE> m_aImageFiles;
    };

    explicit CPortableExhibitFile(const CString& path);
    virtual ~CPortableExhibitFile();
    CPortableExhibitFile(const CPortableExhibitFile&) = delete;
    CPortableExhibitFile& operator=(const CPortableExhibitFile&) = delete;

    void ReadMainFile();
    void ReadVersion1File();
    CString GetName() const;
    uint32_t GetPageCount() const;
    bool HasOcr() const;
    bool HasVersion1() const { return m_bHasVersion1; }
    const CString& GetVersion1Path() const { return m_strVersion1Path; }
    void AddImageFile(const char* path, const std::vector<CString>* version1Paths);
    void MoveUp(int i);
    void MoveDown(int i);
    void RemoveImageFile(int i);
    bool RemoveOcr();

    CPEXFile* GetMainFile() const { return m_pFile.get(); }
    CPEXFile* GetVersion1File() const { return m_pVersion1File.get(); }

private:
    CPEXFile& Main() const;

    CString m_strPath;
    bool m_bHasVersion1 = false;
    CString m_strVersion1Path;
    std::unique_ptr<CPEXFile> m_pFile;
    std::unique_ptr<CPEXFile> m_pVersion1File;
};
