/*
 * Reads and writes the stored sources of annotations and the rows that link key facts to them.
 * Reading goes through a set over both tables, restricted to one key fact, and each loaded row is
 * handed to a callback that copies it into the caller's container. Saving a source goes through a
 * separate one-table writer, so the reading set's join never takes part in an insert. Load and
 * store steps catch exceptions, log them and return false, whereas the source loads and both save
 * methods raise an exception when the set cannot open, and the saves also when the insert fails.
 */
#include "kestrindb/annotations/SourcesTblQuerySets.h"

#include "CorvantisDB/queryset/CDataRestriction.h"
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/annotations/CSourceInfoVector.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"

#include <exception>
#include <memory>

namespace {
namespace KS = KestrinSchema;
// The field ids run from 0 to 11 without a gap, and the declaring loops rely on that. Ids 0 to 8
// are numbers, 9 and 10 are texts, and 11 is a number again.
constexpr int32_t kSourceFields = 12;
constexpr int32_t kSOAnnotationId = 0, kSOSourceId = 8, kSOTitle = 9, kSOGuid = 10, kSOIsImage = 11;
constexpr int32_t kKSKeyFactId = 0, kKSAnnotationId = 1;
constexpr const char* kNoWriteAccess = "You do not have write access to this project.";
constexpr const char* kWriteFailure = "Project database write failure.";

// Raises kind 3 and does not return, so callers need no return statement after it. The line passed
// in is the caller's, which shows the step that failed.
[[noreturn]] void Refuse(const char* text, int line)
{
    throw CCXException(3, text, "", "SourcesTblQuerySets", line);
}

// The twelve columns of the row; texts cut to their columns by the set.
bool WriteSourceRow(CKestrinQuerySet& set, const CSourcesBasicInfo& row)
{
    try {
        // The position in this array is the field id: index 0 goes to the annotation id, 7 to the
        // content type and 8 to the source id. Reordering the entries would write values into the
        // wrong columns without any error.
        const int32_t numbers[] = {row.m_nAnnotationId, row.m_nRawLocation1, row.m_nRawLocation2,
                                   row.m_nRawLocation3, row.m_nRawLocation4, row.m_nRawLocation5,
                                   row.m_nDisplayLocationCache, row.m_nContentType, row.m_nSourceId};
        for (int32_t f = 0; f <= kSOSourceId; ++f)
            if (!set.SetFieldLong(numbers[f], KS::SOURCES, f))
                return false;
        return set.SetFieldString(row.m_strSourceTitle, KS::SOURCES, kSOTitle) &&
               set.SetFieldString(row.m_strSourceGuid, KS::SOURCES, kSOGuid) &&
               set.SetFieldLong(row.m_nIsImage, KS::SOURCES, kSOIsImage);
    } catch (...) {
        CXLogPPError("CSourcesQuerySet::SetDataToRecordset - failed to set appropriate information.");
        return false;
    }
}

// The writer of Sources rows: one table, rows inserted by statement, so that saving never reads
// the table (or the cross join of the reading set's two tables).
class CSourcesWriter : public CKestrinQuerySet, public CSourcesBasicInfo {
public:
    explicit CSourcesWriter(IKestrinDB* database) : CKestrinQuerySet(database)
    {
        for (int32_t f = 0; f < kSourceFields; ++f)
            AddField(KS::SOURCES, f);
        UseDirectSQLUpdates();
    }
    // The writer is both the set and the row, so the values written are those copied into its own
    // base by SaveSource.
    bool SetDataToRecordset() override { return WriteSourceRow(*this, *this); }
    int GetDataType() const override { return 28; }
};

} // namespace

// ---- CSourcesQuerySet ----

CSourcesQuerySet::CSourcesQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    for (int32_t f = 0; f < kSourceFields; ++f)
        AddField(KS::SOURCES, f);
    // Declaring a column of the link table brings that table into the statement, which lets
    // RestrictToKeyFact join and filter on it.
    AddField(KS::KEYFACTSANNOTATIONSOURCES, kKSKeyFactId);
}

bool CSourcesQuerySet::LoadCurrentRecord()
{
    try {
        // Pointers in the same order as the array in WriteSourceRow; the two must change together,
        // or rows would read back differently from how they were written.
        int32_t* numbers[] = {&m_nAnnotationId, &m_nRawLocation1, &m_nRawLocation2, &m_nRawLocation3,
                              &m_nRawLocation4, &m_nRawLocation5, &m_nDisplayLocationCache, &m_nContentType,
                              &m_nSourceId};
        // NULL reads as 0 here and as an empty text below, so a stored 0 and a NULL cannot be told
        // apart after loading.
        for (int32_t f = 0; f <= kSOSourceId; ++f)
            *numbers[f] = IsFieldNull(KS::SOURCES, f) ? 0 : static_cast<int32_t>(GetFieldLong(KS::SOURCES, f));
        m_strSourceTitle = IsFieldNull(KS::SOURCES, kSOTitle) ? CString() : GetFieldString(KS::SOURCES, kSOTitle);
        m_strSourceGuid = IsFieldNull(KS::SOURCES, kSOGuid) ? CString() : GetFieldString(KS::SOURCES, kSOGuid);
        m_nIsImage = IsFieldNull(KS::SOURCES, kSOIsImage) ? 0 : static_cast<int32_t>(GetFieldLong(KS::SOURCES, kSOIsImage));
        // The row has no id of its own among the fields; the annotation id serves as the object
        // id, as it does in SaveSource.
        m_nObjectId = static_cast<uint32_t>(m_nAnnotationId);
        return true;
    } catch (...) {
        CXLogPPError("CSourcesQuerySet::LoadCurrentRecord - failed to gather appropriate information.");
        return false;
    }
}

bool CSourcesQuerySet::SetDataToRecordset()
{
    return WriteSourceRow(*this, *this);
}

bool CSourcesQuerySet::SaveSource(const CSourcesBasicInfo& row)
{
    // This object takes on the row too, although the writer below does the insert from its own
    // copy.
    SetRecord(row);
    CSourcesWriter writer(GetKestrinDB());
    // The writer is a separate set, so the caller's choice about events has to be carried over to
    // it.
    writer.m_bSendEvents = m_bSendEvents;
    if (!writer.Open(true))
        Refuse(kNoWriteAccess, __LINE__);
    writer.CSourcesBasicInfo::Copy(row);
    writer.m_nObjectId = static_cast<uint32_t>(row.m_nAnnotationId);
    if (!writer.AddNew())
        Refuse(kWriteFailure, __LINE__);
    return true;
}

void CSourcesQuerySet::RestrictToKeyFact(uint32_t keyFactId)
{
    // Dropping the earlier modifiers lets one set be used for several key facts; otherwise the
    // restrictions of successive calls would add up.
    ClearModifiers();
    // Ties each source to the link with the same annotation id. With the key fact filter alone,
    // every source would be paired with every link of that key fact.
    CDataRestriction joined(KS::KEYFACTSANNOTATIONSOURCES, kKSAnnotationId, KS::SOURCES, kSOAnnotationId,
                            rkFieldEquals);
    AddModifier(&joined);
    CDataRestriction byKeyFact(KS::KEYFACTSANNOTATIONSOURCES, kKSKeyFactId, keyFactId);
    AddModifier(&byKeyFact);
}

template <class Each> bool CSourcesQuerySet::LoadForKeyFact(uint32_t keyFactId, Each each)
{
    RestrictToKeyFact(keyFactId);
    if (!Open(false))
        Refuse(kNoWriteAccess, __LINE__);
    if (MoveFirst())
        do
            each(static_cast<const CSourcesBasicInfo&>(*this));
        while (MoveNext());
    Close();
    return true;
}

bool CSourcesQuerySet::LoadSourcesForKeyFact(uint32_t keyFactId, CSourceInfoVector& out)
{
    return LoadForKeyFact(keyFactId, [&](const CSourcesBasicInfo& row) {
        const CSourceInfo record(row);
        out.AddSource(&record, false, nullptr);
    });
}

bool CSourcesQuerySet::LoadReportSourcesForKeyFact(uint32_t keyFactId, std::vector<CReportSourceInfo>& out)
{
    return LoadForKeyFact(keyFactId, [&](const CSourcesBasicInfo& row) { out.emplace_back(row); });
}

// ---- CKeyFactsAnnoSourcesQuerySet ----

CKeyFactsAnnoSourcesQuerySet::CKeyFactsAnnoSourcesQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    AddField(KS::KEYFACTSANNOTATIONSOURCES, kKSKeyFactId);
    AddField(KS::KEYFACTSANNOTATIONSOURCES, kKSAnnotationId);
    UseDirectSQLUpdates();
}

bool CKeyFactsAnnoSourcesQuerySet::LoadCurrentRecord()
{
    try {
        m_nKeyFactId = static_cast<int32_t>(GetFieldLong(KS::KEYFACTSANNOTATIONSOURCES, kKSKeyFactId));
        // A link with a NULL annotation reads 0, the same value as the member's default.
        m_nAnnotationId = IsFieldNull(KS::KEYFACTSANNOTATIONSOURCES, kKSAnnotationId)
                              ? 0
                              : static_cast<int32_t>(GetFieldLong(KS::KEYFACTSANNOTATIONSOURCES, kKSAnnotationId));
        return true;
    } catch (...) {
        CXLogPPError("CKeyFactsAnnoSourcesQuerySet::LoadCurrentRecord - failed to gather appropriate information.");
        return false;
    }
}

bool CKeyFactsAnnoSourcesQuerySet::SetDataToRecordset()
{
    try {
        return SetFieldLong(m_nKeyFactId, KS::KEYFACTSANNOTATIONSOURCES, kKSKeyFactId) &&
               SetFieldLong(m_nAnnotationId, KS::KEYFACTSANNOTATIONSOURCES, kKSAnnotationId);
    } catch (...) {
        CXLogPPError("CKeyFactsAnnoSourcesQuerySet::SetDataToRecordset - failed to set appropriate information.");
        return false;
    }
}

bool CKeyFactsAnnoSourcesQuerySet::SaveLink(const CKeyFactsAnnoSourcesBasicInfo& link)
{
    // The set is opened at the first save and left open, so a run of links shares one opening.
    // Closing it is left to the caller.
    if (!IsOpen() && !Open(true))
        Refuse(kNoWriteAccess, __LINE__);
    // SetDataToRecordset writes from the members, so they have to hold the link before AddNew is
    // called.
    CopyValues(link);
    m_nObjectId = static_cast<uint32_t>(link.m_nKeyFactId);
    if (!AddNew())
        Refuse(kWriteFailure, __LINE__);
    return true;
}

// ---- CKeyFactsSourcesAnnotIdsQuerySet ----

CKeyFactsSourcesAnnotIdsQuerySet::CKeyFactsSourcesAnnotIdsQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    AddField(KS::KEYFACTSANNOTATIONSOURCES, kKSKeyFactId);
    AddField(KS::KEYFACTSANNOTATIONSOURCES, kKSAnnotationId);
    CSortInfo byKeyFact(KS::KEYFACTSANNOTATIONSOURCES, kKSKeyFactId, true);
    AddModifier(&byKeyFact);
}

bool CKeyFactsSourcesAnnotIdsQuerySet::LoadCurrentRecord()
{
    try {
        m_nKeyFactId = static_cast<int32_t>(GetFieldLong(KS::KEYFACTSANNOTATIONSOURCES, kKSKeyFactId));
        m_nAnnotationId = IsFieldNull(KS::KEYFACTSANNOTATIONSOURCES, kKSAnnotationId)
                              ? 0
                              : static_cast<int32_t>(GetFieldLong(KS::KEYFACTSANNOTATIONSOURCES, kKSAnnotationId));
        return true;
    } catch (...) {
        CXLogPPError(
            "CKeyFactsSourcesAnnotIdsQuerySet::LoadCurrentRecord - failed to gather appropriate information.");
        return false;
    }
}

bool CKeyFactsSourcesAnnotIdsQuerySet::SetDataToRecordset()
{
    // Refuses every write with a logged message, which keeps this set read-only.
    CXLogPPError("This class should not be used to save data - use CKeyFactsAnnoSourcesQuerySet instead");
    return false;
}

bool CKeyFactsSourcesAnnotIdsQuerySet::LoadAnnotationIds(uint32_t keyFactId, std::vector<int32_t>& ids)
{
    // This also removes the sort added by the constructor, so the sort is added again before the
    // restriction to the key fact.
    ClearModifiers();
    CSortInfo byKeyFact(KS::KEYFACTSANNOTATIONSOURCES, kKSKeyFactId, true);
    AddModifier(&byKeyFact);
    CDataRestriction byId(KS::KEYFACTSANNOTATIONSOURCES, kKSKeyFactId, keyFactId);
    AddModifier(&byId);
    if (!Open(false))
        return false;
    // Ids already in the vector stay, and an annotation linked twice appears twice. No rows leaves
    // the vector unchanged and returns true.
    if (MoveFirst())
        do
            ids.push_back(m_nAnnotationId);
        while (MoveNext());
    Close();
    return true;
}
