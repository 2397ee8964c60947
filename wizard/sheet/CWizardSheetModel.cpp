/*
 * Turns two kinds of import XML into the sheet's state. The first gives a library GUID and the
 * marks of each library document; IsValidVdsxData collects these in members, and SetDSXLibData
 * later hands them to the records, so the reading must come first and the records must already
 * exist. The second describes a delimited load file; IsValidAutoLoadFile checks its markers one by
 * one, stores them in the load-file manager's current description, and then parses the load file's
 * first row with them. Both readers go through the file-local helpers, which reduce XML nodes to
 * vectors and strings.
 */
#include "wizard/sheet/CWizardSheetModel.h"

#include "wizard/loadfile/CLoadFileParser.h"

#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/services/CustPropDefInfo.h"
#include "kestrindb/properties/CustPropTypeTblQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

namespace {

// Collects direct children only, in document order, matching the name case-sensitively. A null
// node gives an empty vector, so callers can pass the result of a failed lookup straight in and
// their loops simply do not run.
std::vector<IXMLDOMNodePtr> Children(const IXMLDOMNodePtr& node, const char* name)
{
    std::vector<IXMLDOMNodePtr> found;
    if (!node)
        return found;
    IXMLDOMNodeListPtr children = node->childNodes();
    for (long i = 0; children && i < children->length(); ++i) {
        IXMLDOMNodePtr child = children->item(i);
        if (child && child->nodeName() == name)
            found.push_back(child);
    }
    return found;
}

std::string ChildText(const IXMLDOMNodePtr& node, const char* name)
{
    return XMLDoc::GetNodeText(XMLDoc::FindChildNode(node, name, 0)).GetString();
}

// A "%g" number in the C locale, whatever the process's numeric locale: 0 when unreadable.
float ReadFloat(const std::string& text)
{
    // Created on the first call and kept for the life of the process. Parsing with it keeps "12.5"
    // at 12.5 even where the process's locale uses a decimal comma, which would make plain strtod
    // stop at the point and give 12.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = strtod_l(begin, &end, cLocale);
    // An end pointer that has not moved means no number was found. Trailing text is ignored, so
    // "3.5in" reads as 3.5.
    return end == begin ? 0.0f : static_cast<float>(value);
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    // The cast matters here and below: isspace and tolower are undefined for negative values,
    // which bytes above 127 have where char is signed.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    // Stopping at begin lets text made only of white space end as an empty string. For " A1 "
    // begin becomes 1 and end becomes 3, giving "A1".
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// Builds one mark from an Annotation or Redaction element. Each repeated Location, Text or Code
// overwrites what the previous one set, so the last of each wins; an element that is absent leaves
// the mark's initial values.
CDataImportData::ItemMark ReadMark(const IXMLDOMNodePtr& item)
{
    CDataImportData::ItemMark mark;
    for (const auto& location : Children(item, "Location")) {
        mark.page = std::atoi(ChildText(location, "ZeroBasedPageNumber").c_str());
        mark.top = ReadFloat(ChildText(location, "Top"));
        mark.left = ReadFloat(ChildText(location, "Left"));
        mark.bottom = ReadFloat(ChildText(location, "Bottom"));
        mark.right = ReadFloat(ChildText(location, "Right"));
        mark.units = ChildText(location, "Units");
        // Units are stored in lower case, so "Inches" and "inches" end up the same.
        for (char& c : mark.units)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const auto& text : Children(item, "Text"))
        mark.text = XMLDoc::GetNodeText(text).GetString();
    for (const auto& codeNode : Children(item, "Code")) {
        const std::string code = Trimmed(XMLDoc::GetNodeText(codeNode).GetString());
        // The label is set only when a Code element exists: a blank one gives "Redaction", and "
        // A1 " gives "Redaction: A1".
        mark.label = code.empty() ? "Redaction" : "Redaction: " + code;
    }
    return mark;
}

} // namespace

int CWizardSheetModel::IsValidVdsxData(const char* path)
{
    XMLDoc doc;
    if (!doc.Load(path)) {
        CXLogPPDebugF("Unable to open XML config file %s.", path);
        return 0;
    }
    IXMLDOMElementPtr root = doc.GetDocumentElement();
    if (!root) {
        CXLogPPDebugF("Unable to find Root in XML config file %s.", path);
        return 0;
    }
    IXMLDOMNodePtr config = XMLDoc::FindChildNode(root, "LoadFileConfig", 0);
    if (!config) {
        CXLogPPDebug("Unable to locate LoadFileConfig in XML config file.");
        return 0;
    }
    // Tracks this call alone, whereas m_bDsxDataFound stays set once any call has read a GUID.
    bool guidRead = false;
    // With several SourceInfo elements the last GUID that is not empty is kept.
    for (const auto& source : Children(config, "SourceInfo")) {
        const std::string guid = ChildText(source, "VDSXLibraryGUID");
        if (!guid.empty()) {
            m_strDsxLibraryGuid = guid;
            m_bDsxDataFound = true;
            guidRead = true;
        }
    }
    // Documents are gathered even when no GUID was read, so the answer can be 0 while the list has
    // grown. The list is not cleared first: a second call appends to it.
    for (const auto& documents : Children(config, "Documents")) {
        for (const auto& document : Children(documents, "Document")) {
            // Hides the XMLDoc of the same name for the rest of the loop body.
            CDataImportData::ItemDocData doc;
            doc.guid = ChildText(document, "GUID");
            // Pairs each container element with its item element. The order fixes the order of the
            // marks: a document's annotations come before its redactions.
            static const char* const kCollections[][2] = {{"Annotations", "Annotation"}, {"Redactions", "Redaction"}};
            for (const auto& [collection, itemName] : kCollections) {
                IXMLDOMNodePtr first = XMLDoc::FindChildNode(document, collection, 0);
                for (const auto& item : Children(first, itemName))
                    doc.marks.push_back(ReadMark(item));
            }
            m_listDsxDocs.push_back(std::move(doc));
        }
    }
    return guidRead ? 1 : 0;
}

void CWizardSheetModel::SetDSXLibData()
{
    for (auto& record : m_vecData) {
        record.SetDsxLibraryGUID(m_strDsxLibraryGuid);
        // The scan goes on after a match, so a later library document with the same GUID is pushed
        // too; PushDocData then answers false and the duplicate is logged.
        for (const auto& doc : m_listDsxDocs) {
            if (doc.guid != record.GetDsxDocGUID())
                continue;
            if (!record.PushDocData(doc))
                CXLogPPDebugF("Found duplicate XML records for GUID %s", doc.guid.c_str());
        }
    }
}

CCustPropType CWizardSheetModel::ConvertDSXtoTVRDatatype(const std::string& typeName)
{
    static const struct {
        const char* name;
        CCustPropType type;
    } kTypes[] = {
        {"nvarchar", CustPropTypes::eText},     {"varchar", CustPropTypes::eText},
        {"nchar", CustPropTypes::eText},        {"char", CustPropTypes::eText},
        {"number", CustPropTypes::eInteger},    {"bit", CustPropTypes::eInteger},
        {"smallint", CustPropTypes::eDecimal},  {"tinyint", CustPropTypes::eDecimal},
        {"bigint", CustPropTypes::eDecimal},    {"int", CustPropTypes::eDecimal},
        {"real", CustPropTypes::eDecimal},      {"float", CustPropTypes::eDecimal},
        {"decimal", CustPropTypes::eDecimal},   {"datetime", CustPropTypes::eDateTime},
        {"smalldatetime", CustPropTypes::eDateTime}, {"smallmoney", CustPropTypes::eCurrency},
        {"money", CustPropTypes::eCurrency},    {"date", CustPropTypes::eDate},
    };
    // Compares whole names without regard to case: "NVARCHAR" finds nvarchar, but "decimal(10,2)"
    // matches no entry and falls through to text.
    for (const auto& entry : kTypes)
        if (strcasecmp(entry.name, typeName.c_str()) == 0)
            return entry.type;
    return CustPropTypes::eText;
}

namespace {

bool IsTrue(const std::string& text)
{
    // Only "true", in any case, counts; "1", "yes" and an empty attribute are all false.
    return strcasecmp(text.c_str(), "true") == 0;
}

std::string Attribute(const IXMLDOMNodePtr& node, const char* name)
{
    return XMLDoc::GetAttributeValue(node, name).GetString();
}

} // namespace

int CWizardSheetModel::IsValidAutoLoadFile(const char* loadFile, const char* descriptionFile)
{
    CXLogPPDebug("CWizardSheetModel::IsValidAutoLoadFile(const char*, const char*)");
    // Comes before any check, so the load-file pages are requested even when this call goes on to
    // answer 0.
    SetupLoadFilePages();
    CLoadFileMgr& mgr = m_loadFileMgr;
    if (!mgr.ValidLoadFile(loadFile))
        return 0;
    mgr.m_strCurrentLSP = "Custom";

    XMLDoc doc;
    if (!doc.Load(descriptionFile)) {
        CXLogPPDebugF("Unable to open load file description file %s.", descriptionFile);
        return 0;
    }
    IXMLDOMElementPtr root = doc.GetDocumentElement();
    if (!root) {
        CXLogPPDebug("Unable to locate root in load file description.");
        return 0;
    }
    IXMLDOMNodePtr config = XMLDoc::FindChildNode(root, "LoadFileConfig", 0);
    if (!config) {
        CXLogPPDebug("Unable to locate configuration in load file description.");
        return 0;
    }
    // Absent and empty attributes are treated alike. The field, row and subfield delimiters then
    // get defaults, while the text qualifier has none and goes to its check as it was read.
    std::string fieldDelim = Attribute(config, "FieldDelimiter");
    if (fieldDelim.empty())
        fieldDelim = "{space}";
    const std::string textQual = Attribute(config, "TextQualifier");
    std::string rowDelim = Attribute(config, "RowDelimiter");
    if (rowDelim.empty())
        rowDelim = "{newline}";
    const bool firstRowNames = IsTrue(Attribute(config, "FirstRowContainsFieldNames"));
    std::string subfieldDelim = Attribute(config, "SubFieldDelimiter");
    if (subfieldDelim.empty())
        subfieldDelim = "|";
    CLoadFileLSPData& lsp = mgr.m_currentLSP;
    // Cleared before the markers are checked, so a refused marker leaves the current description
    // without mappings.
    lsp.m_vecMappings.clear();

    if (!IsValidMarker(fieldDelim)) {
        CXLogPPDebugF("Invalid field delimiter %s specified in load file description.", fieldDelim.c_str());
        return 0;
    }
    lsp.m_fieldDelim.SetDisplayText(fieldDelim);
    lsp.m_subfieldDelim.SetDisplayText(subfieldDelim);
    // Compares the display texts after the defaults are filled in: a FieldDelimiter of "|" with no
    // SubFieldDelimiter is refused, because the subfield default is "|" as well.
    if (fieldDelim == subfieldDelim) {
        CXLogPPDebugF("Invalid: field and subfield delimiter are identical %s specified in load file description.",
                      fieldDelim.c_str());
        return 0;
    }
    if (!IsValidMarker(textQual)) {
        CXLogPPDebugF("Invalid text qualifier %s specified in load file description.", textQual.c_str());
        return 0;
    }
    lsp.m_textQual.SetDisplayText(textQual);
    if (!IsValidMarker(rowDelim)) {
        CXLogPPDebugF("Invalid row delimiter %s specified in load file description.", rowDelim.c_str());
        return 0;
    }
    lsp.m_bFirstRowNames = firstRowNames;
    lsp.m_rowDelim.SetDisplayText(rowDelim);

    CLoadFileParser parser;
    if (!parser.Open(loadFile)) {
        CXLogPPDebugF("Unable to open load file %s.", loadFile);
        return 0;
    }
    // Stays empty when there are no definitions, so columns can then match the built-in targets
    // only.
    std::map<long, std::pair<CCustPropType, CString>> customs;
    if (m_spCustPropDefs)
        m_spCustPropDefs->GetDefinitionsForItemType(customs);
    m_vecColumnNames.clear();
    for (const auto& column : Children(config, "Column")) {
        const std::string type = Attribute(column, "Type");
        CLoadFileFieldMapping entry;
        bool known = false;
        // Built-in targets must match in exact case; custom property names, the second half of
        // each definition's pair, match in any case.
        for (const auto& target : mgr.m_vecMappingTargets)
            known = known || target == type;
        for (const auto& custom : customs)
            known = known || strcasecmp(custom.second.second.GetString(), type.c_str()) == 0;
        // An unknown or empty type maps to "[none]", yet the column name recorded below keeps the
        // text as written.
        entry.target = known && !type.empty() ? type : "[none]";
        std::string dataType = Attribute(column, "DataType");
        if (!dataType.empty()) {
            for (char& c : dataType)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            // Without a DataType attribute the mapping keeps its initial data type.
            entry.dataType = ConvertDSXtoTVRDatatype(dataType);
        }
        entry.doNotImport = IsTrue(Attribute(column, "DoNotImport"));
        const std::string rule = Attribute(column, "FieldIndicatesNewDocWhen");
        if (strcasecmp(rule.c_str(), "NotEmpty") == 0)
            entry.newDocRule = NEWDOC_NOT_EMPTY;
        else if (strcasecmp(rule.c_str(), "FieldChanges") == 0)
            entry.newDocRule = NEWDOC_VALUE_CHANGES;
        m_vecColumnNames.push_back(type);
        lsp.m_vecMappings.push_back(entry);
    }
    // Must follow the marker assignments above, since it passes the values derived from their
    // display texts.
    parser.Start(lsp.m_fieldDelim.GetValue(), lsp.m_subfieldDelim.GetValue(), lsp.m_textQual.GetValue(),
                 lsp.m_rowDelim.GetValue(), mgr.m_strCurrentLSP);
    std::vector<std::string> first;
    parser.ReadRow(first);
    // Only ever adds: three Column elements and a first row of five fields give two extra default
    // mappings, while surplus Column elements stay. The column names are not padded.
    while (lsp.m_vecMappings.size() < first.size())
        lsp.m_vecMappings.push_back(CLoadFileFieldMapping());
    return 1;
}
