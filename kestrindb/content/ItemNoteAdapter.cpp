/*
 * Holds the note record's reset and validity rules and the adapter that moves its eight columns to
 * and from a row. The adapter selects the member by column position; numbers and texts go through
 * the base class's Route, while dates and the writing of the user id are handled here.
 */
#include "kestrindb/content/ItemNoteAdapter.h"

#include "kestrindb/core/KestrinSchema.h"

namespace {
namespace KS = KestrinSchema;
// The status is set explicitly because a default COleDateTime counts as valid, at day 0.
COleDateTime NullDate()
{
    COleDateTime d;
    d.SetStatus(COleDateTime::null);
    return d;
}
} // namespace

CItemNote::CItemNote() : m_dtCreateDate(NullDate()), m_dtNoteDate(NullDate()) {}

void CItemNote::Clear()
{
    CDBDataObj::Clear();
    m_nNoteItemId = m_nParentItemId = m_nUserId = 0;
    m_strNoteContent = CString();
    m_dtCreateDate = m_dtNoteDate = NullDate();
}

bool CItemNote::IsValid() const
{
    // A note needs its own id, a parent, a type and some text; dates, author and user may be
    // missing.
    return m_nNoteItemId != 0 && m_nParentItemId != 0 && m_nNoteType != 0 && !m_strNoteContent.IsEmpty();
}

CItemNoteAdapter::CItemNoteAdapter(std::shared_ptr<CItemNote> note) : CBaseDBAdapter(note), m_pNote(std::move(note)) {}

bool CItemNoteAdapter::RouteAction(int table, int field, EAdapterAction action, _variant_t* value, int* fieldIndex)
{
    using N = CItemNote;
    // The null check on the note must come before the dereference below.
    if (table != KS::TVRITEMNOTE || field < 0 || field > 7 || !m_pNote)
        return Unknown("bool CItemNoteAdapter::RouteAction(int, int, EAdapterAction, _variant_t*, int*)");
    N& n = *m_pNote;
    // A missing value, a null or empty variant and day 0 all read as a null date; another date
    // goes through SetField, which marks it only if it differs or was not set. When writing, a
    // date whose status is not valid becomes NULL.
    auto date = [&](int index, COleDateTime& member) {
        if (fieldIndex)
            *fieldIndex = action == eGetFieldIndex ? index : -1;
        if (action == eReadIntoRecord) {
            const double days = !value || value->IsNullOrEmpty() ? 0.0 : value->ToDate();
            if (days == 0.0)
                member.SetStatus(COleDateTime::null);
            else
                n.SetField(index, member, COleDateTime(days));
        } else if (action == eWriteFromRecord && value) {
            *value = member.GetStatus() == COleDateTime::valid ? _variant_t::Date(member.GetDate()) : _variant_t::Null();
        }
        return true;
    };
    switch (field) {
    case 0: return Route(N::eNoteItemId, action, value, fieldIndex, n.m_nNoteItemId);
    case 1: return Route(N::eParentItemId, action, value, fieldIndex, n.m_nParentItemId);
    case 2: return Route(table, field, N::eNoteContent, action, value, fieldIndex, n.m_strNoteContent);
    case 3: return Route(N::eNoteType, action, value, fieldIndex, n.m_nNoteType);
    case 4: return date(N::eCreateDate, n.m_dtCreateDate);
    case 5: return date(N::eNoteDate, n.m_dtNoteDate);
    case 6: return Route(table, field, N::eAuthor, action, value, fieldIndex, n.m_strAuthor);
    default:
        // User id 0 stands for no user and is written as NULL, while 5 is written as the integer
        // 5. This path bypasses Route, so it resets fieldIndex itself.
        if (action == eWriteFromRecord && value) {
            if (fieldIndex)
                *fieldIndex = -1;
            *value = n.m_nUserId == 0 ? _variant_t::Null() : _variant_t(static_cast<int32_t>(n.m_nUserId));
            return true;
        }
        return Route(N::eUserId, action, value, fieldIndex, n.m_nUserId);
    }
}
