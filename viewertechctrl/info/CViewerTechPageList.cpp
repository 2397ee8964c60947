/*
 * Turns the page elements of a loaded XML document into records, in document order, and answers
 * lookups by a linear search over them. Load fills the document and Parse appends to the records,
 * so lookups have data only after parsing. FindPage looks through the three range lists of a
 * record, while the queries by ordinal use the first list alone. An unknown ordinal gives -1 or
 * false, whereas FindPage falls back to a shared empty record.
 */
#include "viewertechctrl/info/CViewerTechPageList.h"

#include "platform/win/WinTypes.h"
#include "viewertechctrl/binding/VTText.h"
#include "viewertechctrl/binding/ViewerTechBinding.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Both ends count, so the ranges 0 to 100 and 100 to 200 each hold 100; an empty list holds
// nothing.
bool AnyHolds(const PositionRanges& ranges, uint32_t position)
{
    return std::any_of(ranges.begin(), ranges.end(), [position](const SPositionRange& r) { return r.Contains(position); });
}

// A named attribute's text; a node without it (or without attributes: a text or comment node)
// raises the pointer error.
std::string RequiredAttribute(const IXMLDOMNodePtr& node, const char* name)
{
    IXMLDOMNamedNodeMapPtr attributes = node->attributes();
    IXMLDOMNodePtr attribute = attributes ? attributes->getNamedItem(name) : nullptr;
    if (!attribute)
        throw CXmlDomError(E_POINTER, std::string("The page information lacks the attribute ") + name);
    return attribute->text();
}

} // namespace

bool SPageBlocks::InFirst(uint32_t position) const { return AnyHolds(first, position); }
bool SPageBlocks::InSecond(uint32_t position) const { return AnyHolds(second, position); }
bool SPageBlocks::InThird(uint32_t position) const { return AnyHolds(third, position); }

// The reference is taken in the body, after the document exists: if building the document throws,
// no destructor runs and no reference is left over.
CViewerTechPageList::CViewerTechPageList() : m_pDoc(std::make_unique<XMLDoc>(1, false)) { ViewerTechAddRef(); }

CViewerTechPageList::~CViewerTechPageList() { ViewerTechRelease(); }

// A copy gives its reference back when destroyed, so it takes one of its own.
CViewerTechPageList::CViewerTechPageList(const CViewerTechPageList& other)
    : m_records(other.m_records), m_pDoc(std::make_unique<XMLDoc>(1, false))
{
    ViewerTechAddRef();
}

// Both sides already hold a reference on the binding, so none is taken or given back here.
CViewerTechPageList& CViewerTechPageList::operator=(const CViewerTechPageList& other)
{
    // Only the records are carried over and the document starts anew; without this test a
    // self-assignment would lose the loaded document.
    if (this != &other) {
        m_records = other.m_records;
        m_pDoc = std::make_unique<XMLDoc>(1, false);
    }
    return *this;
}

const SPageBlocks& CViewerTechPageList::EmptyRecord()
{
    static const SPageBlocks empty;
    return empty;
}

void CViewerTechPageList::Load(const std::string& path)
{
    m_pDoc->Load(path.c_str(), true);
    Parse();
}

void CViewerTechPageList::Parse()
{
    IXMLDOMDocumentPtr dom = m_pDoc->GetDocument();
    if (!dom || !dom->documentElement())
        return;
    // The error code form does not throw; when the file's size cannot be read, the length of the
    // document's own XML text takes its place.
    std::error_code ec;
    const uint64_t size = std::filesystem::file_size(m_pDoc->GetFileName().str(), ec);
    const uint32_t bound = VTPageMLPositionBound(ec ? dom->xml().size() : size);
    IXMLDOMNodeListPtr pages = dom->selectNodes("//page");
    for (long i = 0; pages && i < pages->length(); ++i) {
        IXMLDOMNodePtr page = pages->item(i);
        SPageBlocks record;
        record.ordinal = static_cast<int32_t>(VTLeadingNumber(RequiredAttribute(page, "ordinal")));
        record.nameNumber = static_cast<int32_t>(VTLeadingNumber(RequiredAttribute(page, "name")));
        IXMLDOMNodeListPtr children = page->childNodes();
        // Child node k fills list k, chosen by position and not by element name; children from the
        // fourth on are not read.
        PositionRanges* arrays[3] = {&record.first, &record.second, &record.third};
        for (long k = 0; k < 3 && children && k < children->length(); ++k) {
            IXMLDOMNodeListPtr blocks = children->item(k)->childNodes();
            for (long b = 0; blocks && b < blocks->length(); ++b) {
                SPositionRange range;
                range.start = VTLeadingNumber(RequiredAttribute(blocks->item(b), "startoffset"));
                range.end = VTLeadingNumber(RequiredAttribute(blocks->item(b), "endoffset"));
                if (range.start > bound || range.end > bound)
                    throw CXmlDomError(E_FAIL, "A page range lies beyond the bound of the page information's size");
                arrays[k]->push_back(range);
            }
        }
        // Appended only once all blocks are read, so a page that raises an error leaves no
        // half-filled record.
        m_records.push_back(std::move(record));
    }
}

// The earlier record wins: with page 1 ending at 100 and page 2 starting there, position 100 gives
// page 1.
const SPageBlocks& CViewerTechPageList::FindPage(uint32_t position) const
{
    for (const SPageBlocks& record : m_records)
        if (record.InFirst(position) || record.InSecond(position) || record.InThird(position))
            return record;
    return EmptyRecord();
}

// Where records share an ordinal, the first is used. The pointer leads into m_records, so it must
// not be kept across a Parse or an assignment.
const SPageBlocks* CViewerTechPageList::FindOrdinal(int ordinal) const
{
    for (const SPageBlocks& record : m_records)
        if (record.ordinal == ordinal)
            return &record;
    return nullptr;
}

int64_t CViewerTechPageList::GetFirstPosition(int ordinal) const
{
    const SPageBlocks* record = FindOrdinal(ordinal);
    if (!record)
        return -1;
    // 0 stands for no start seen yet: starts 40 and 12 give 40, then 12.
    uint32_t minimum = 0;
    for (const SPositionRange& r : record->first)
        if (minimum == 0 || r.start < minimum)
            minimum = r.start;
    // A body without ranges gives 1, which leaves -1 to mean an unknown ordinal.
    return minimum == 0 ? 1 : minimum;
}

int64_t CViewerTechPageList::GetLastPosition(int ordinal) const
{
    const SPageBlocks* record = FindOrdinal(ordinal);
    if (!record)
        return -1;
    // The ranges need not be in order: ends 30 and 20 give 30. A body without ranges gives 0.
    uint32_t maximum = 0;
    for (const SPositionRange& r : record->first)
        maximum = std::max(maximum, r.end);
    return maximum;
}

// False covers both an unknown ordinal, which leaves the iterator untouched, and a body without
// ranges.
bool CViewerTechPageList::GetFirstRange(int ordinal, iterator& it) const
{
    const SPageBlocks* record = FindOrdinal(ordinal);
    if (!record)
        return false;
    it = record->first.begin();
    return it != record->first.end();
}

// Continues from GetFirstRange: with ranges starting at 0 and 20, the first call gives 1 with last
// false, the second 20 with last true. The iterator must come from the same ordinal of this list,
// since it is compared with that record's end. An unknown ordinal changes neither iterator nor
// last.
int64_t CViewerTechPageList::GetNextRangeStart(int ordinal, iterator& it, bool& last) const
{
    const SPageBlocks* record = FindOrdinal(ordinal);
    if (!record)
        return -1;
    if (it == record->first.end()) {
        last = true;
        return 1;
    }
    uint32_t start = it->start;
    ++it;
    last = it == record->first.end();
    return start == 0 ? 1 : start;
}
