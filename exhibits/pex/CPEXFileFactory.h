#pragma once
// Where the system makes and opens PEX files. The construction and update operations answer a
// code: 0 done, 1000 a null argument or an empty image list, 1001 the target file exists, 1002
// the writing failed (GetErrorText gives the message). The opens answer a new file object, or
// throw CCXException (kind 2) for a file that cannot be opened or holds the wrong kind of
// document.
#include "exhibits/pex/CPEXFile.h"
#include "platform/mfc/CString.h"

#include <cstdio>
#include <memory>
#include <vector>

class CPexAuxData;
class CPortableExhibitFile;

class CPEXFileFactory {
public:
    enum EResult { eSuccess = 0, eInternalError = 1000, eFileExists = 1001, eWriteFailed = 1002 };

    virtual ~CPEXFileFactory() = default;

    static int ConstructImagePEXFile(const char* path, const std::vector<CString>* images, CPexAuxData* data,
                                     int32_t pageCount, const char* ocrPath);
    static int ConstructImagePEXFile(const char* path, const std::vector<CString>* images, const char* guid,
                                     const char* name, int32_t dataType);
    static int ConstructImagePEXFile(const char* path, const char* image, CPexAuxData* data, int32_t pageCount,
                                     const char* ocrPath);
    // A document converted through the document filter: its source file as the one (or two)
    // page files of a text record, with its page markup and OCR.
    static int ConstructFilterPEXFile(const char* path, const char* file, int32_t pageCount, CPexAuxData* data,
                                      const char* pageMLPath, const char* ocrPath);
    static int ConstructFilterPEXFile(const char* path, const char* file, int32_t pageCount, const char* guid,
                                      const char* name, int32_t dataType, const char* pageMLPath, const char* ocrPath);
    static int ConstructFilterPEXFile(const char* path, const char* file, const char* secondFile, int32_t pageCount,
                                      CPexAuxData* data, const char* pageMLPath, const char* ocrPath);
    static int ConstructFilterPEXFile(const char* path, const char* file, const char* secondFile, int32_t pageCount,
                                      const char* guid, const char* name, const char* pageMLPath, const char* ocrPath);
    static int ConstructOutlinePEXFile(const char* path, const char* textPath, const char* guid, const char* name,
                                       bool failIfExists);
    static CString GetErrorText(int code, const char* path);

    // flag set: without the reader factory.
    static std::unique_ptr<IPEXFile> OpenPEXFile(const char* path, bool flag);
    static std::unique_ptr<IPEXFile> OpenPEXFileWithHandle(FILE* file);
    static std::unique_ptr<IPEXFile> OpenImagePEXFile(const char* path);
    static std::unique_ptr<IPEXFile> OpenImagePEXFileWithHandle(FILE* file);
    static std::unique_ptr<IPEXFile> OpenTextPEXFile(const char* path);
    static std::unique_ptr<CPortableExhibitFile> OpenPortableExhibitFile(const char* path);

    // Copies the container with the record as its auxiliary data and the OCR file added; the
    // target takes its name only when whole, so a failing copy leaves no file there.
    static bool CopyPEXFile(const char* source, const char* target, CPexAuxData* data, const char* ocrPath,
                            bool failIfExists);
    static int UpdateOutlineAuxData(const char* path, const char* guid, const char* name);
    // An empty RTF path removes the RTF entry.
    static int SetPEXFileRTF(const char* path, CPexAuxData* data, const char* rtfPath);

    static void SetReaderFactory(IPEXReaderFactory* factory);
    static IPEXReaderFactory* GetReaderFactory();

    // An existing entry that is neither a folder nor a volume label.
    static bool TargetExists(const char* path);
};
