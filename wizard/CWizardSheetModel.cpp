/*
 * Reads a load-file configuration from XML and copies its contents onto the import records.
 * IsValidVdsxData comes first: it fills m_strDsxLibraryGuid and m_listDsxDocs, turning the
 * annotations and redactions of each Document into marks with page, rectangle, text and label.
 * SetDSXLibData then hands the library GUID to each record in m_vecData, along with the documents
 * whose GUID equals the record's own. ConvertDSXtoTVRDatatype uses none of this state and just
 * maps a type name to a property type.
 */
#include "wizard/CWizardSheetModel.h"

#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/properties/CustPropTypeTblQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <strings.h>

namespace {

// Collects the direct children with this name, in document order. A null node or null child list
// gives an empty vector, so callers can loop over an element that may be absent without testing
// for it.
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
    // Created once and reused by each later call. Under a process locale with a decimal comma,
    // plain strtod would stop at the point and read "12.5" as 12.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = strtod_l(begin, &end, cLocale);
    // strtod_l leaves end at begin when it converts nothing. Text after a number is ignored, so
    // "12.5pt" gives 12.5.
    return end == begin ? 0.0f : static_cast<float>(value);
}

std::string Trimmed(const std::string& text)
{
    size_t begin = 0, end = text.size();
    // isspace is undefined for negative values other than EOF, which a plain char can hold for
    // non-ASCII bytes, hence the cast.
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// Builds one mark from an Annotation or Redaction element. Later children overwrite earlier ones,
// so with two Location elements the second one's values stay. Fields whose element is absent keep
// the defaults of ItemMark.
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
        for (char& c : mark.units)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (const auto& text : Children(item, "Text"))
        mark.text = XMLDoc::GetNodeText(text).GetString();
    for (const auto& codeNode : Children(item, "Code")) {
        const std::string code = Trimmed(XMLDoc::GetNodeText(codeNode).GetString());
        // The label is set only when a Code element exists: " B6 " becomes "Redaction: B6", and a
        // blank code gives plain "Redaction".
        mark.label = code.empty() ? "Redaction" : "Redaction: " + code;
    }
    return mark;
}

} // namespace

// Returns 1 only when this file supplied a non-empty VDSXLibraryGUID. Documents are gathered
// whether or not a GUID was found, and they are appended, so a second call adds to the list left
// by the first.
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
    bool guidRead = false;
    for (const auto& source : Children(config, "SourceInfo")) {
        const std::string guid = ChildText(source, "VDSXLibraryGUID");
        if (!guid.empty()) {
            // With several SourceInfo elements, the last non-empty GUID wins.
            m_strDsxLibraryGuid = guid;
            m_bDsxDataFound = true;
            guidRead = true;
        }
    }
    for (const auto& documents : Children(config, "Documents")) {
        for (const auto& document : Children(documents, "Document")) {
            CDataImportData::ItemDocData doc;
            doc.guid = ChildText(document, "GUID");
            static const char* const kCollections[][2] = {{"Annotations", "Annotation"}, {"Redactions", "Redaction"}};
            for (const auto& [collection, itemName] : kCollections) {
                IXMLDOMNodePtr first = XMLDoc::FindChildNode(document, collection, 0);
                // A document without this collection gives a null node here, for which Children
                // returns nothing. Annotations come before redactions in marks, following the
                // order of kCollections.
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
        for (const auto& doc : m_listDsxDocs) {
            // The scan does not stop at the first match, so a second document with the same GUID
            // also reaches PushDocData, whose refusal is logged as a duplicate.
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
    // The whole name must match, ignoring case: "INT" gives eDecimal, while a name not in the
    // table falls through to eText.
    for (const auto& entry : kTypes)
        if (strcasecmp(entry.name, typeName.c_str()) == 0)
            return entry.type;
    return CustPropTypes::eText;
}
