/*
 * Keeps the sources of a key fact as a list of pointers that can be sorted, searched and edited.
 * The shared methods add records through the virtual PushBack and InsertAt and drop them through
 * DeleteSource, so the same code serves the owning list and the one that only borrows. Adding and
 * updating can re-sort on request, and the order is that of CSourceInfo::Compare. Lookups by
 * annotation scan from the front and stop at the first match.
 */
#include "kestrindb/annotations/CSourceInfoVector.h"

#include "platform/devkitcx/CCXLogger.h"

#include <algorithm>
#include <exception>

// DeleteSource would gain nothing here, because a virtual call from a base destructor no longer
// reaches the derived class. A derived list that does not own its records must therefore empty
// m_records in its own destructor.
CSourceInfoVector::~CSourceInfoVector()
{
    try {
        // Only the owning list deletes here: a derived list has emptied the array already.
        for (CSourceInfo* record : m_records)
            delete record;
        m_records.clear();
    } catch (...) {
        CXLogPPError("~CSourceInfoVector - unhandled exception");
    }
}

void CSourceInfoVector::Clear()
{
    for (CSourceInfo* record : m_records)
        DeleteSource(record);
    m_records.clear();
}

// The copy is a plain CSourceInfo, so the date, flags and colour of a report record do not come
// along; Adopt keeps the record as it is.
void CSourceInfoVector::PushBack(const CSourceInfo* record)
{
    if (record)
        m_records.push_back(new CSourceInfo(*record));
}

void CSourceInfoVector::InsertAt(size_t position, const CSourceInfo* record)
{
    if (!record)
        return;
    // A position past the end appends: 9 in a list of three becomes 3.
    position = std::min(position, m_records.size());
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(position), new CSourceInfo(*record));
}

void CSourceInfoVector::DeleteSource(CSourceInfo* record)
{
    delete record;
}

// The caller's record must outlive its stay in the list. It must not be a const object either,
// since UpdateSource and UpdateSourceTitle write through the stored pointer.
void CSourceInfoVector_Unamanaged::PushBack(const CSourceInfo* record)
{
    if (record)
        m_records.push_back(const_cast<CSourceInfo*>(record));
}

void CSourceInfoVector_Unamanaged::InsertAt(size_t position, const CSourceInfo* record)
{
    if (!record)
        return;
    position = std::min(position, m_records.size());
    m_records.insert(m_records.begin() + static_cast<std::ptrdiff_t>(position), const_cast<CSourceInfo*>(record));
}

bool CSourceInfoVector::AddSource(const CSourceInfo* record, bool sort, int* index)
{
    if (!record) {
        CXLogPPError("Trying to add invalid Source.");
        return false;
    }
    const uint32_t annotationId = record->m_nAnnotationId;
    PushBack(record);
    if (sort)
        Sort();
    // Looked up after the sort, when positions are final. If the annotation was listed before,
    // this may be the older record: adding a second 7 to 7, 9 unsorted gives 0, not 2.
    if (index)
        *index = IndexOfAnnotation(annotationId);
    return true;
}

bool CSourceInfoVector::UpdateSource(const CSourceInfo* record, bool sort, int* index)
{
    if (!record) {
        CXLogPPError("Trying to update invalid Source.");
        return false;
    }
    const int found = IndexOfAnnotation(record->m_nAnnotationId);
    if (found < 0)
        return false;
    // Overwrites in place, so pointers to the record stay valid. In a list that borrows, this
    // changes the caller's own record.
    m_records[static_cast<size_t>(found)]->CopyValues(*record);
    if (sort)
        Sort();
    if (index)
        *index = IndexOfAnnotation(record->m_nAnnotationId);
    return true;
}

bool CSourceInfoVector::FindAndCopy(uint32_t annotationId, CSourceInfo& out) const
{
    CXLogPPDebug("CSourceInfoVector::FindAndCopy");
    const auto found = FindAnnotation(annotationId);
    if (found == m_records.end())
        return false;
    out.CopyValues(**found);
    return true;
}

int CSourceInfoVector::IndexOfAnnotation(uint32_t annotationId) const
{
    const auto found = FindAnnotation(annotationId);
    return found == m_records.end() ? -1 : static_cast<int>(found - m_records.begin());
}

CSourceInfoVector::Records::const_iterator CSourceInfoVector::FindAnnotation(uint32_t annotationId) const
{
    return std::find_if(m_records.begin(), m_records.end(),
                        [annotationId](const CSourceInfo* r) { return r->m_nAnnotationId == annotationId; });
}

// Expects a list already in order. A new record goes behind its equals, as appending and a stable
// sort would put it: category orders 1, 2, 2, 5 with another 2, all else equal, give index 3.
int CSourceInfoVector::InsertSorted(const CSourceInfo* record)
{
    if (!record)
        return -1;
    for (size_t i = 0; i < m_records.size(); ++i)
        if (m_records[i]->Compare(*record) > 0) {
            InsertAt(i, record);
            return static_cast<int>(i);
        }
    // Taken before PushBack, which makes the list longer.
    const int at = static_cast<int>(m_records.size());
    PushBack(record);
    return at;
}

void CSourceInfoVector::Sort()
{
    std::stable_sort(m_records.begin(), m_records.end(),
                     [](const CSourceInfo* a, const CSourceInfo* b) { return a->Compare(*b) < 0; });
}

bool CSourceInfoVector::RemoveAnnotation(uint32_t annotationId)
{
    bool removed = false;
    Records kept;
    // Reserving first means that push_back cannot need memory, and so cannot throw, while
    // m_records still holds pointers to deleted records. The swap then drops those pointers, and
    // the records kept stay in order.
    kept.reserve(m_records.size());
    for (CSourceInfo* record : m_records) {
        if (record->m_nAnnotationId == annotationId) {
            DeleteSource(record);
            removed = true;
        } else {
            kept.push_back(record);
        }
    }
    m_records.swap(kept);
    return removed;
}

// With a source id of -1 this takes out every record of the content type that has no id, whatever
// its GUID.
bool CSourceInfoVector::RemoveSource(int32_t contentType, int32_t sourceId)
{
    bool removed = false;
    Records kept;
    kept.reserve(m_records.size());
    for (CSourceInfo* record : m_records) {
        if (record->m_nContentType == contentType && record->m_key.m_nSourceId == sourceId) {
            DeleteSource(record);
            removed = true;
        } else {
            kept.push_back(record);
        }
    }
    m_records.swap(kept);
    return removed;
}

bool CSourceInfoVector::ContainsSource(int32_t contentType, int32_t sourceId) const
{
    return std::any_of(m_records.begin(), m_records.end(), [&](const CSourceInfo* r) {
        return r->m_nContentType == contentType && r->m_key.m_nSourceId == sourceId;
    });
}

bool CSourceInfoVector::UpdateSourceTitle(int32_t contentType, int32_t sourceId, const CString& title, bool sort)
{
    bool changed = false;
    bool first = true;
    for (CSourceInfo* record : m_records) {
        if (record->m_nContentType != contentType || record->m_key.m_nSourceId != sourceId)
            continue;
        // Only the first match is compared, before anything is changed. If it already has the
        // title, later matches are left alone; if not, all of them are set.
        if (first && record->GetTitle().str() == title.str())
            return false;
        first = false;
        record->SetTitle(title);
        changed = true;
    }
    // The title is part of the sort order, so new titles can leave the list out of order unless
    // the caller asks for the sort.
    if (changed && sort)
        Sort();
    return changed;
}

// The first pair that differs decides. If one list is the start of the other the shorter comes
// first, so two records against the same two and a third give -1.
int CSourceInfoVector::Compare(const CSourceInfoVector& other) const
{
    const size_t common = std::min(m_records.size(), other.m_records.size());
    for (size_t i = 0; i < common; ++i)
        if (const int c = m_records[i]->Compare(*other.m_records[i]))
            return c;
    if (m_records.size() == other.m_records.size())
        return 0;
    return m_records.size() > other.m_records.size() ? 1 : -1;
}
