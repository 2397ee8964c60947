#pragma once
// The OCR text of one page image document: its pages, and in each page the recognised words,
// punctuation marks and line breaks in reading order with their boxes in image pixels. Written
// as OCR XML (ocr2002_11_07.dtd) through a CXmlStore, read through the DOM (OpenFile) or
// streamed through the SAX reader (OpenFileSax).
#include "images/ocr/COCRXMLDoc.h"
#include "images/ocr/OCRPages.h"
#include "platform/win/WinPlacement.h"
#include "transcripts/xml/CBundleXMLDoc.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class COCRData : public COCRXMLDoc {
public:
    explicit COCRData(const std::string& guid);
    COCRData(const std::string& folder, const std::string& guid);

    void Reset();
    // The folder; unless folder only, followed by a separator, the GUID and ".xml". Empty when
    // the GUID is not a plain file name.
    std::string GetFilePath(bool folderOnly) const;
    // A GUID that can name a file of its own in a folder: no separator, not "." or "..".
    static bool IsPlainFileName(const std::string& name);

    // Building.
    bool BeginPage(uint16_t pageNumber);
    bool EndPage();
    bool AddWord(const std::string& text, const RECT& box);
    bool AddWord(const std::u16string& text, const RECT& box);
    bool AddPunc(const std::u16string& text, const RECT& box);
    bool AddPunc(const std::string& text, const RECT& box);
    bool AddCR();

    // Writing. SaveToFolder copies the DTD beside the file when it is missing there; a document
    // loaded through the DOM and saved at scale 1 is saved as the DOM holds it.
    bool SaveToFolder(const std::string& folder, bool noDoctype, double scale);
    bool SaveToFile(const std::string& path, double scale);
    bool WriteHeader(std::shared_ptr<CXmlStore> store);
    bool WritePages(std::shared_ptr<CXmlStore> store, double scale);
    bool WriteFooter(std::shared_ptr<CXmlStore> store);

    // Reading.
    bool OpenDocument();
    bool OpenFile(bool pathIsFile);
    bool OpenFileSax(const OCRPageFilter* filter);

    // Iteration over the pages read.
    void ResetIteration();
    bool SelectPage(uint16_t index);
    bool NextPage(uint16_t& pageNumber);
    bool GetCurrentPageIndex(uint16_t& index) const;
    bool NextObject(SOCRObject& item);
    bool NextWord(SOCRObject& item);
    bool NextWordOrPunc(SOCRObject& item);
    bool NextWordText(std::string& text, RECT& box);
    int CountWords() const;

    const std::shared_ptr<OCRPages>& GetPages() const { return m_pPages; }
    const std::string& GetGUID() const { return m_strGUID; }
    const std::string& GetFolder() const { return m_strFolder; }

private:
    bool AddItem(int32_t type, std::string text, const RECT& box);
    bool LoadPage(XmlNodeView node);
    bool WriteTo(FILE* file, double scale);

    std::shared_ptr<OCRPages> m_pPages;
    std::string m_strGUID;
    std::string m_strFolder;
    bool m_bPageCursorReset = true;
    OCRPages::iterator m_itPage;
    bool m_bObjectCursorReset = true;
    std::vector<std::shared_ptr<SOCRObject>>::iterator m_itObject;
    std::shared_ptr<SOCRPage> m_pCurrentPage;
    int32_t m_nIndent = 0;
    bool m_bNoDoctype = false;
};
