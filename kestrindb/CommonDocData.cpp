/*
 * Holds the values that document-like records share and tracks which of them were set or changed.
 * The setters store a value, then mark its field, and skip both when nothing would differ. Clear
 * empties the values and the base state, so one record can serve row after row.
 */
#include "kestrindb/CommonDocData.h"

#include <cmath>

namespace {
COleDateTime InvalidDate()
{
    COleDateTime d;
    d.SetStatus(COleDateTime::invalid);
    return d;
}
} // namespace

CCommonDocumentData::CCommonDocumentData() : m_dtDate(InvalidDate()) {}

CCommonDocumentData::CCommonDocumentData(uint32_t legacyId, const CString& guid, const CString& title,
                                         const CString& type, const COleDateTime& date, const CString& author,
                                         bool isImage, bool hasOCR)
    : m_nLegacyId(legacyId), m_strGuid(guid), m_title(title), m_strType(type), m_dtDate(date), m_strAuthor(author),
      m_bIsImage(isImage), m_bHasOCR(hasOCR)
{
    for (int f = eLegacyId; f <= eNavCatId; ++f)
        MarkSet(f);
}

void CCommonDocumentData::Clear()
{
    // Field by field: a new title would read the user's sort flags again for every row.
    CDBDataObj::Clear();
    m_nItemId = 0;
    m_nItemType = CKestrinDataTypes::eNoDataType;
    m_nLegacyId = 0;
    m_strGuid = CString();
    m_title = CString();
    m_strType = CString();
    // Invalid rather than null, so a later SetDateStatus with null still counts as a change and
    // marks the date.
    m_dtDate = InvalidDate();
    m_bDatesTimeSet = false;
    m_strAuthor = CString();
    m_bIsImage = m_bHasOCR = false;
    m_nNavCatId = 0;
}

void CCommonDocumentData::SetTitle(const CString& v)
{
    // An unset field is not treated as equal, so an empty title given to a fresh record is still
    // marked.
    if (IsFieldSet(eTitle) && m_title.GetText().str() == v.str())
        return;
    m_title = v;
    MarkField(eTitle);
}

void CCommonDocumentData::SetDate(const COleDateTime& v)
{
    if (IsFieldSet(eDate) && Same(m_dtDate, v) && v.GetStatus() != COleDateTime::invalid)
        return;
    m_dtDate = v;
    MarkField(eDate);
}

void CCommonDocumentData::SetDateStatus(COleDateTime::DateTimeStatus status)
{
    if (m_dtDate.GetStatus() == status)
        return;
    m_dtDate.SetStatus(status);
    MarkField(eDate);
}

void CCommonDocumentData::SetFieldChanged(int index, bool changed)
{
    // Shifting 1u by a negative count or by 32 and more is undefined, so such an index is ignored.
    if (index < 0 || index >= 32)
        return;
    if (changed)
        m_nChanged |= 1u << index;
    else
        m_nChanged &= ~(1u << index);
}
