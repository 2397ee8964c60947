#include "images/ocr/COCRXMLDoc.h"

#include "platform/msxml/XmlFolders.h"

#include <strings.h>

COCRXMLDoc::COCRXMLDoc() : CDtdXMLDoc(1, false) {}

COCRXMLDoc::~COCRXMLDoc() = default;

std::string COCRXMLDoc::GetOCRFolder()
{
    return XmlFolders::FindOrProgramSub("OCR");
}

bool COCRXMLDoc::Open(const char* path)
{
    if (!PrepareParser())
        return false;
    bool loaded = XMLDoc::Load(path, false);
    if (loaded) {
        m_bIsOCRDocument = false;
        m_bIsOCRDocument = strcasecmp(GetDocTypeName().str().c_str(), "OCRDocument") == 0;
    }
    return loaded;
}

bool COCRXMLDoc::HandleReportError(long line, long position, long code, const CString& url, const CString& reason)
{
    if (AsksForRepair(reason))
        m_bReload = FixDoctype();
    return XMLDoc::HandleReportError(line, position, code, url, reason);
}

bool COCRXMLDoc::RepairDocType(const std::string& source, const std::string& dtdPath, std::string& repaired)
{
    // The first whole line holding "DOCTYPE" is the one looked at, however long: the files we
    // write keep the declaration on a short line of its own, which reads the same as a piece of
    // a 1023-character buffer, and a file written on one long line keeps its declaration found
    // and the rest of that line intact instead of losing the piece around it.
    size_t at = source.find("DOCTYPE");
    if (at == std::string::npos)
        return false;
    size_t start = source.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    size_t end = source.find('\n', at);
    end = end == std::string::npos ? source.size() : end + 1;
    std::string line = source.substr(start, end - start);
    if (line.find(" OCRDocument ") == std::string::npos) {
        repaired = source;
        return true;
    }
    // Only the declaration is replaced: what else the line holds stays.
    size_t declaration = at >= 2 && source.compare(at - 2, 2, "<!") == 0 ? at - 2 : start;
    size_t close = source.find('>', at);
    size_t after = close == std::string::npos || close >= end ? end : close + 1;
    std::string replacement = "<!DOCTYPE OCRDocument SYSTEM \"" + dtdPath + "\">";
    if (after == end)
        replacement += "\n";
    repaired = source.substr(0, declaration) + replacement + source.substr(after);
    return true;
}

bool COCRXMLDoc::FixDoctype()
{
    return WriteRepairedCopy([](const std::string& text, std::string& repaired) {
        return RepairDocType(text, GetOCRFolder() + GetDTDName(), repaired);
    });
}

bool COCRXMLDoc::LoadFromString(const char* text)
{
    if (!CreateXmlParser())
        return false;
    m_pDoc->resolveExternals = false;
    return m_pDoc->loadXML(text ? text : "") == S_OK;
}

bool COCRXMLDoc::CreateFromString(const char* text)
{
    if (!PrepareParser())
        return false;
    return ParseAsIfIn(GetOCRFolder(), text ? text : "") == S_OK;
}
