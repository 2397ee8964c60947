#pragma once
// The DOM document of an OCR XML file: loaded with the DTD its DOCTYPE names, and repaired when
// that DTD cannot be read: a copy in the object's own scratch folder whose DOCTYPE names the DTD
// of the program's OCR folder by its full path is loaded in its place.
#include "fileutil/xml/CDtdXMLDoc.h"

#include <string>

class COCRXMLDoc : public CDtdXMLDoc {
public:
    COCRXMLDoc();
    ~COCRXMLDoc() override;

    // A reason naming an unreadable ".dtd" resource asks for FixDoctype and one more load.
    bool HandleReportError(long line, long position, long code, const CString& url, const CString& reason) override;
    // XMLDoc::Load without white space; on success m_bIsOCRDocument tells whether the DOCTYPE
    // names OCRDocument (any case).
    virtual bool Open(const char* path);
    // Writes the copy with the repaired DOCTYPE and points the document at it; the file being
    // loaded is only read.
    virtual bool FixDoctype();

    static const char* GetDTDName() { return "ocr2002_11_07.dtd"; }
    // The program's folder "OCR" (any case; else the installation's), ending with a separator;
    // the folder "OCR" of the program's folder when there is none.
    static std::string GetOCRFolder();
    // The repaired text; false when no line holds "DOCTYPE".
    static bool RepairDocType(const std::string& source, const std::string& dtdPath, std::string& repaired);

    // The text loaded from memory, without DTD handling.
    bool LoadFromString(const char* text);
    // The text loaded from memory as if read from the OCR folder, so that the DTD there is found;
    // nothing is written.
    bool CreateFromString(const char* text);

    bool m_bIsOCRDocument = false;
};
