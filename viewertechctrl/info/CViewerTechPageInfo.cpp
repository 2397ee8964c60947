#include "viewertechctrl/info/CViewerTechPageInfo.h"

#include "fileutil/xml/XMLDoc.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "viewertechctrl/info/CViewerTechPageList.h"
#include "platform/win/WinTypes.h"
#include "viewertechctrl/binding/VTText.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace {

std::string AttributeText(const IXMLDOMNamedNodeMapPtr& attributes, const char* name, bool& present)
{
    IXMLDOMNodePtr attribute = attributes ? attributes->getNamedItem(name) : nullptr;
    present = attribute != nullptr;
    return attribute ? attribute->text() : std::string();
}

} // namespace

void STextRange::Merge(const STextRange* other)
{
    if (!other)
        return;
    start = std::min(start, other->start);
    end = std::max(end, other->end);
}

CViewerTechPageInfo::~CViewerTechPageInfo() { Close(); }

void CViewerTechPageInfo::Close()
{
    m_bOpen = false;
    m_ranges.clear();
    m_records.clear();
    m_dwFirstTextPosition = 0xFFFFFFFFu;
    m_dwLastTextPosition = 0;
    m_wSmallestLabel = 0xFFFF;
    m_wLargestLabel = 0;
    m_bRecordsAscending = true;
    m_bRangesAscending = true;
}

bool CViewerTechPageInfo::Open(std::string path, bool deleteAfterLoad)
{
    m_bDeleteAfterLoad = deleteAfterLoad;
    m_strPath = std::move(path);
    bool ok = false;
    try {
        ok = Read();
    } catch (const CXmlDomError& e) {
        CXLOG_REPORT(CXLOG_ERROR, "Unable to read the page information " + m_strPath + ": " + e.Description());
        Close();
    }
    if (m_bDeleteAfterLoad)
        std::remove(m_strPath.c_str());
    if (ok)
        m_bOpen = true;
    return ok;
}

bool CViewerTechPageInfo::Read()
{
    XMLDoc doc(1, false);
    if (!doc.Load(m_strPath.c_str(), true) || !doc.GetDocument() || !doc.GetDocument()->documentElement())
        return false;
    std::error_code ec;
    const uint32_t bound = VTPageMLPositionBound(std::filesystem::file_size(m_strPath, ec));
    IXMLDOMNodeListPtr pages = doc.GetDocument()->selectNodes("//page");
    for (long i = 0; pages && i < pages->length(); ++i) {
        IXMLDOMNodePtr page = pages->item(i);
        bool present = false;
        IXMLDOMNamedNodeMapPtr attributes = page->attributes();
        const uint16_t number = static_cast<uint16_t>(VTLeadingNumber(AttributeText(attributes, "ordinal", present)));
        const uint16_t label = static_cast<uint16_t>(VTLeadingNumber(AttributeText(attributes, "name", present)));
        uint32_t start = 0xFFFFFFFFu, end = 0;
        IXMLDOMNodeListPtr children = page->childNodes();
        for (long k = 0; children && k < children->length(); ++k) {
            IXMLDOMNodePtr body = children->item(k);
            if (body->nodeName() != "body")
                continue;
            IXMLDOMNodeListPtr blocks = body->childNodes();
            for (long b = 0; blocks && b < blocks->length(); ++b) {
                IXMLDOMNamedNodeMapPtr blockAttributes = blocks->item(b)->attributes();
                if (!blockAttributes)
                    throw CXmlDomError(E_POINTER, "A body holds a node that is no block");
                bool hasStart = false, hasEnd = false;
                const std::string s = AttributeText(blockAttributes, "startoffset", hasStart);
                const std::string e = AttributeText(blockAttributes, "endoffset", hasEnd);
                if (!hasStart || !hasEnd)
                    continue;
                const uint32_t sv = VTLeadingNumber(s), ev = VTLeadingNumber(e);
                if (sv > bound || ev > bound)
                    throw CXmlDomError(E_FAIL, "A page range lies beyond the bound of the file's size");
                if (sv < ev - 1u) {
                    start = std::min(start, sv);
                    end = std::max(end, ev);
                }
            }
            if (start < end)
                AddRecord({number, label, start, end});
        }
    }
    return true;
}

void CViewerTechPageInfo::AddRecord(const SPageRecord& record)
{
    if (!m_records.empty() && record.start <= m_records.back().end)
        m_bRecordsAscending = false;
    m_records.push_back(record);
    MergeRange(record.start, record.end);
    m_dwFirstTextPosition = std::min(m_dwFirstTextPosition, record.start);
    m_dwLastTextPosition = std::max(m_dwLastTextPosition, record.end);
    m_wSmallestLabel = std::min(m_wSmallestLabel, record.pageLabel);
    m_wLargestLabel = std::max(m_wLargestLabel, record.pageLabel);
}

void CViewerTechPageInfo::MergeRange(uint32_t start, uint32_t end)
{
    STextRange range{start, end};
    for (const std::unique_ptr<STextRange>& stored : m_ranges) {
        if (stored->Equals(&range))
            return;
        if (stored->Overlaps(&range)) {
            stored->Merge(&range);
            m_bRangesAscending = false;
            return;
        }
    }
    if (!m_ranges.empty() && range.start <= m_ranges.back()->end)
        m_bRangesAscending = false;
    m_ranges.push_back(std::make_unique<STextRange>(range));
}

bool CViewerTechPageInfo::OpenFromPageList(const CViewerTechPageList& pageList)
{
    for (unsigned i = 0; i < pageList.GetCount(); ++i) {
        const SPageBlocks& blocks = pageList.GetRecord(i);
        uint32_t start = 0, end = 0;
        for (const SPositionRange& r : blocks.first) {
            if (start == 0 || r.start < start)
                start = r.start;
            end = std::max(end, r.end);
        }
        if (start == 0)
            start = 1;
        if (start < end)
            AddRecord({static_cast<uint16_t>(blocks.ordinal), static_cast<uint16_t>(blocks.nameNumber), start, end});
    }
    m_strPath = pageList.GetXmlDoc().GetFileName().str();
    m_bOpen = true;
    return true;
}

bool CViewerTechPageInfo::operator==(const CViewerTechPageInfo& other) const
{
    if (m_dwFirstTextPosition != other.m_dwFirstTextPosition || m_dwLastTextPosition != other.m_dwLastTextPosition ||
        m_wSmallestLabel != other.m_wSmallestLabel || m_wLargestLabel != other.m_wLargestLabel ||
        m_ranges.size() != other.m_ranges.size())
        return false;
    for (size_t i = 0; i < m_ranges.size(); ++i)
        if (!m_ranges[i]->Equals(other.m_ranges[i].get()))
            return false;
    return true;
}

uint32_t CViewerTechPageInfo::Translate(uint32_t position) const
{
    if (!m_pPositionMap)
        return position;
    bool found = false;
    uint32_t mapped = position;
    m_pPositionMap->MapOldToNew(position, found, mapped);
    return mapped;
}

uint16_t CViewerTechPageInfo::GetPage(uint32_t position) const
{
    position = Translate(position);
    const SPageRecord* before = nullptr;
    if (m_bRecordsAscending) {
        // Records in ascending order that do not overlap: the one holding the position is the
        // last that starts at or before it, as the walk in order would find.
        auto it = std::upper_bound(m_records.begin(), m_records.end(), position,
                                   [](uint32_t p, const SPageRecord& r) { return p < r.start; });
        if (it != m_records.begin()) {
            const SPageRecord& record = *(it - 1);
            if (position <= record.end)
                return record.pageNumber;
            before = &record;
        }
    } else {
        for (const SPageRecord& record : m_records) {
            if (record.start <= position && position <= record.end)
                return record.pageNumber;
            if (record.start < position)
                before = &record;
        }
    }
    uint16_t page = 0xFFFF;
    if (before)
        page = before->pageNumber;
    else if (!m_records.empty())
        page = m_records.front().pageNumber;
    if (CXLogEnabled(CXLOG_ERROR))
        CXLogPPErrorF("CViewerTechPageInfo::GetPage did not find page num for position %d. Returning interpolated page %d.",
                      static_cast<int>(position), static_cast<int>(page));
    return page;
}

bool CViewerTechPageInfo::IsPositionInText(uint32_t position, bool inclusiveEnd) const
{
    position = Translate(position);
    if (m_ranges.empty())
        return false;
    if (m_ranges.front()->IsBeforeEnd(position, inclusiveEnd) || m_ranges.back()->IsAfterStart(position))
        return true;
    if (m_bRangesAscending) {
        // Ascending ranges that do not overlap: only the last one starting at or before the
        // position can hold it.
        auto it = std::upper_bound(m_ranges.begin() + 1, m_ranges.end(), position,
                                   [](uint32_t p, const std::unique_ptr<STextRange>& r) { return p < r->start; });
        return it != m_ranges.begin() + 1 && (*(it - 1))->IsBeforeEnd(position, inclusiveEnd);
    }
    for (size_t i = 1; i < m_ranges.size(); ++i)
        if (m_ranges[i]->IsAfterStart(position) && m_ranges[i]->IsBeforeEnd(position, inclusiveEnd))
            return true;
    return false;
}

SPageRecord CViewerTechPageInfo::GetPageRecord(uint32_t pageNumber) const
{
    for (const SPageRecord& record : m_records)
        if (record.pageNumber == pageNumber)
            return record;
    char text[64];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(pageNumber));
    std::string message = std::string("Unable to locate page number ") + text + " in " + m_strPath + ".";
    ThrowCXExceptionFn(1, message.c_str(), "CViewerTechPageInfo", __LINE__, "%s", "");
}
