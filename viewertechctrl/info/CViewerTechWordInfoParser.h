#pragma once
// Reads a document's word information (SearchML) into its paragraphs, by SAX through
// CVTWordInfoSAXParser or by walking a DOM document, as "VTXMLParsingStyle" chooses: 0 SAX and
// the DOM when SAX fails, 1 SAX only, 2 the DOM only. An Outlook e-mail's nested documents of
// five formats are taken out of its paragraphs before a SAX read, in a private copy of the file.
#include "platform/msxml/XmlDom.h"
#include "viewertechctrl/info/ParagraphData.h"

#include <memory>
#include <string>

#include "fileutil/xml/XMLDoc.h"

class CViewerTechWordInfoParser {
public:
    using ParagraphData = ::ParagraphData;

    CViewerTechWordInfoParser() = default;
    virtual ~CViewerTechWordInfoParser();
    CViewerTechWordInfoParser(const CViewerTechWordInfoParser&) = delete;
    CViewerTechWordInfoParser& operator=(const CViewerTechWordInfoParser&) = delete;

    // True when the list holds the file's paragraphs. The file is deleted by Close when
    // deleteAfterLoad is set.
    virtual bool OpenAndParseOffsetXML(std::string path, bool deleteAfterLoad);
    virtual void Close();

    // The file to read for an Outlook e-mail's SearchML: a private temporary copy without the
    // nested documents of the five formats (which the caller deletes), or the path itself when
    // the file is no such e-mail or does not load. The given file never changes. A copy that
    // cannot be saved raises CXmlDomError and leaves no file behind.
    std::string ModifyOffsetXML(std::string path);

    bool IsOpen() const { return m_bOpen; }
    const std::string& GetPath() const { return m_strPath; }
    const ParagraphList& GetParagraphs() const { return m_paragraphs; }

    // "VTXMLParsingStyle", read on first use and kept for the process.
    static int GetParsingStyle();
    // Forgets the kept style, so that the next parse reads it again.
    static void ForgetParsingStyle();

protected:
    bool ReadWithSax();
    bool ReadWithDom();
    void ParseNode(const IXMLDOMNodePtr& node);
    // False (logged) when a paragraph starts beyond the bound of the file's size.
    bool CheckBound();

    bool m_bOpen = false;
    bool m_bDeleteAfterLoad = true;
    std::string m_strPath;
    std::unique_ptr<XMLDoc> m_pDoc;
    ParagraphList m_paragraphs;
};
