// The XML forms of custom property definitions and values: written line by line with CR LF,
// read through the document object of the parsed text.
#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/services/CustPropDefInfo.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/win/Utf8.h"
#include "platform/win/Windows1252.h"

#include <cstdlib>
#include <ctime>

namespace {
namespace T = CustPropTypes;

void Attribute(const CWriterExXml& w, CXmlStream* s, const char* name, const CString& text)
{
    s->WriteString(" ");
    s->WriteString(name);
    s->WriteString("=\"");
    w.WriteEscaped(s, text.GetString(), -1);
    s->WriteString("\"");
}

void NumberAttribute(const CWriterExXml& w, CXmlStream* s, const char* name, int32_t value, bool wide = false)
{
    s->WriteString(wide ? "  " : " ");
    s->WriteString(name);
    s->WriteString("=\"");
    w.WriteNumber(s, value);
    s->WriteString("\"");
}

// The 32-bit number of an attribute as atol reads it: 4294967295 (how -1 is written) is -1.
int32_t Number(const IXMLDOMNodePtr& node, const char* name)
{
    return static_cast<int32_t>(std::strtol(XMLDoc::GetAttributeValue(node, name).GetString(), nullptr, 10));
}

bool IsElement(const IXMLDOMNodePtr& node)
{
    return node && node->nodeType() == NODE_ELEMENT;
}

template <class Fn>
void ForEachChildElement(const IXMLDOMNodePtr& node, Fn fn)
{
    IXMLDOMNodeListPtr children = XMLDoc::GetChildNodes(node);
    if (!children)
        return;
    for (long i = 0; i < children->length(); ++i) {
        IXMLDOMNodePtr child = children->item(i);
        if (IsElement(child) && !fn(child))
            return;
    }
}

void Warn(const char* text, int line, const char* signature)
{
    if (CXLogEnabled(CXLOG_WARN))
        CXLogPP(CXLOG_WARN, (std::string(text) + "\tCustPropDefInfo " + std::to_string(line) + " " + signature).c_str());
}
} // namespace

bool CLocalWriterExXml::WriteItems(CXmlStream* stream, const CCustPropItems& items) const
{
    if (!stream)
        return false;
    stream->WriteString("  <CustomPropItems>\r\n");
    const CDecimal formats; // the user's number formats, read once
    for (const auto& item : items) {
        if (!item)
            continue;
        stream->WriteString("    <CustPropItem");
        NumberAttribute(*this, stream, "PropTypeID", item->GetType());
        if (item->GetType() == T::eDate || item->GetType() == T::eDateTime) {
            int32_t parts[6] = {-1, -1, -1, -1, -1, -1};
            struct tm broken {};
            if (item->GetDate().GetStatus() == COleDateTime::valid && item->GetDate().GetAsTm(broken)) {
                parts[0] = broken.tm_year + 1900;
                parts[1] = broken.tm_mon + 1;
                parts[2] = broken.tm_mday;
                parts[3] = broken.tm_hour;
                parts[4] = broken.tm_min;
                parts[5] = broken.tm_sec;
            }
            static const char* const kNames[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
            for (int p = 0; p < 6; ++p)
                NumberAttribute(*this, stream, kNames[p], parts[p], p == 0);
            NumberAttribute(*this, stream, "DateFlags", item->GetDateFlags());
        } else {
            Attribute(*this, stream, "Value", item->ToString(&formats));
        }
        stream->WriteString("> </CustPropItem>\r\n");
    }
    stream->WriteString("  </CustomPropItems>\r\n");
    return true;
}

bool CLocalWriterExXml::WriteXML(CXmlStream* stream, const CustPropDefInfos* defs) const
{
    if (!stream || !defs)
        return false;
    stream->WriteString("  <CustomPropDefinitions>\r\n");
    for (const auto& shared : *defs) {
        if (!shared)
            continue;
        const CustPropDefInfo def(*shared);
        stream->WriteString("   <CustPropDef ID=\"");
        WriteNumber3(stream, static_cast<int32_t>(def.GetCustPropId()));
        stream->WriteString("\"");
        NumberAttribute(*this, stream, "PropTypeID", def.GetType());
        Attribute(*this, stream, "Title", def.GetTitle());
        Attribute(*this, stream, "GUID", def.GetGUID());
        stream->WriteString(">\r\n");
        if (!def.GetEntries().empty()) {
            stream->WriteString("    <Entries>\r\n");
            for (const auto& [entry, id] : def.GetEntries()) {
                stream->WriteString("     <Value");
                Attribute(*this, stream, "Title", entry.m_strEntryValue);
                stream->WriteString("> </Value>\r\n");
            }
            stream->WriteString("    </Entries>\r\n");
        }
        if (def.GetItems() && !def.GetItems()->WriteXML(stream))
            Warn("Failed to write CustPropItems to XML", 288,
                 "bool __thiscall CLocalWriterExXml::WriteXML(class CXmlStream *,const class CustPropDefInfos *) const");
        stream->WriteString("   </CustPropDef>\r\n");
    }
    stream->WriteString("  </CustomPropDefinitions>\r\n\r\n");
    return true;
}

bool CCustPropItems::WriteXML(CXmlStream* stream) const
{
    return CLocalWriterExXml().WriteItems(stream, *this);
}

bool CCustPropItems::ReadXML(XMLDoc* /*doc*/, const IXMLDOMNodePtr& node)
{
    IXMLDOMNodePtr items = XMLDoc::FindChildNode(node, "CustomPropItems", 0);
    if (!items)
        return true;
    bool ok = true;
    const CDecimal formats; // the user's number formats, read once
    ForEachChildElement(items, [&](const IXMLDOMNodePtr& child) {
        const CCustPropType type = Number(child, "PropTypeID");
        if (!T::IsKnown(type)) {
            // A value of no known type cannot be told apart from damage: the whole form is refused.
            CXLOG_REPORT(CXLOG_WARN, "A custom property value of an unknown type: " + std::to_string(type));
            ok = false;
            return false;
        }
        auto item = std::make_shared<CCustPropItem>();
        item->SetType(type);
        if (type == T::eDate || type == T::eDateTime) {
            static const char* const kNames[] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
            int32_t parts[6];
            bool allUnset = true;
            for (int p = 0; p < 6; ++p) {
                parts[p] = Number(child, kNames[p]);
                allUnset = allUnset && parts[p] == -1;
            }
            item->SetDateFlags(Number(child, "DateFlags"));
            COleDateTime date;
            if (allUnset) {
                // Written for a date that was not there.
                date.SetStatus(COleDateTime::null);
                item->SetDate(date);
            } else if (parts[0] != 0 && parts[1] != 0 && parts[2] != 0) {
                if (date.SetDateTime(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5]) != 0)
                    date.SetStatus(COleDateTime::invalid);
                item->SetDate(date);
            }
        } else {
            item->FromString(XMLDoc::GetAttributeValue(child, "Value"), &formats);
        }
        push_back(item);
        return true;
    });
    return ok;
}

bool CustPropDefInfos::WriteXML(CXmlStream* stream) const
{
    return CLocalWriterExXml().WriteXML(stream, this);
}

bool CustPropDefInfos::ReadXML(XMLDoc* doc, const IXMLDOMNodePtr& node)
{
    IXMLDOMNodePtr root = XMLDoc::FindChildNode(node, "CustomPropDefinitions", 0);
    if (!root)
        return true;
    bool ok = true;
    ForEachChildElement(root, [&](const IXMLDOMNodePtr& child) {
        auto def = std::make_shared<CustPropDefInfo>();
        def->SetType(Number(child, "PropTypeID"));
        def->SetTitle(XMLDoc::GetAttributeValue(child, "Title"));
        def->SetGUID(XMLDoc::GetAttributeValue(child, "GUID"));
        CustPropDefEntries entries;
        ForEachChildElement(XMLDoc::FindChildNode(child, "Entries", 0), [&](const IXMLDOMNodePtr& value) {
            entries.emplace(CCustPropDefEntry(0, 0, XMLDoc::GetAttributeValue(value, "Title")), 0L);
            return true;
        });
        def->SetEntries(entries);
        auto items = std::make_shared<CCustPropItems>();
        def->SetItems(items);
        if (!items->ReadXML(doc, child)) {
            Warn("Failed to read CustPropDefinition custom property items from XML", 403,
                 "bool __thiscall CustPropDefInfos::ReadXML(class XMLDoc *,class ATL::CComPtr<struct "
                 "MSXML2::IXMLDOMNode>) const");
            ok = false;
            return false;
        }
        push_back(std::make_shared<CustPropDefInfo>(*def));
        return true;
    });
    return ok;
}

bool CustPropDefInfos::ReadXML(const char* input)
{
    std::string text = input ? input : "";
    if (!IsValidUtf8(text))
        text = Windows1252ToUtf8(text);
    // Older writers wrote "&nbsp;" for a second blank without declaring it.
    for (size_t at = 0; (at = text.find("&nbsp;", at)) != std::string::npos; at += 5)
        text.replace(at, 6, "&#32;");
    XMLDoc doc;
    if (!doc.loadXML(text.c_str())) {
        CXLOG_REPORT(CXLOG_WARN, "Failed to attach CustPropDefinition XML string to an XMLDOC.");
        return false;
    }
    return ReadXML(&doc, doc.GetDocumentElement());
}

bool ReadRelationsXML(XMLDoc* /*doc*/, const IXMLDOMNodePtr& node, CustPropDefInfo* def)
{
    IXMLDOMNodePtr relations = XMLDoc::FindChildNode(node, "Relationships", 0);
    if (!relations || !def)
        return false;
    CPRELATIOSHIPS list;
    bool any = false;
    ForEachChildElement(relations, [&](const IXMLDOMNodePtr& child) {
        any = true;
        list.emplace_back(def->GetCustPropId(), Number(child, "IDREF"));
        return true;
    });
    if (!any)
        return true;
    def->SetRelations(list);
    return !list.empty();
}
