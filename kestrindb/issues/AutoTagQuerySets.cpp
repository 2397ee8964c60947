/*
 * Reads, stores, finds and deletes the phrases of the AutoTag table. AddAutoTags looks up each
 * phrase with FindAutoTag and falls back to AddAutoTag, under one transaction where the database
 * is not in remote access. Lookups run on a set of their own, while adding and deleting work on
 * the set they are called on and change its fields or restrictions. The set without noise words
 * filters phrases after reading them, so its count and its list come from the same pass over the
 * rows.
 */
#include "kestrindb/issues/AutoTagQuerySets.h"

#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/KestrinSchema.h"
#include "platform/devkitcx/CCXException.h"
#include "platform/devkitcx/CCXLogger.h"
#include "platform/devkitcx/LogCaughtException.h"

#include <memory>

namespace {
namespace KS = KestrinSchema;
constexpr int32_t kAutoTagId = 0, kPhrase = 1, kUserId = 2;
constexpr const char* kSource = "AutoTagQuerySets";

// Rethrows so that LogCaughtException runs inside a handler with the exception current. The
// exception goes no further, and the caller carries on to its own failure result.
void Report(const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (...) {
        LogCaughtException(kSource, __LINE__);
    }
}

} // namespace

CAutoTagQuerySet::CAutoTagQuerySet(IKestrinDB* database) : CKestrinQuerySet(database)
{
    AddField(KS::AUTOTAG, kAutoTagId);
    AddField(KS::AUTOTAG, kPhrase);
    AddField(KS::AUTOTAG, kUserId);
    SetSortInfo(KS::AUTOTAG, kPhrase, nullptr);
}

bool CAutoTagQuerySet::LoadCurrentRecord()
{
    m_nAutoTagId = static_cast<int32_t>(GetFieldLong(KS::AUTOTAG, kAutoTagId));
    m_nObjectId = static_cast<uint32_t>(m_nAutoTagId);
    m_strPhrase = GetFieldString(KS::AUTOTAG, kPhrase);
    // A null user reads as 0, and SetDataToRecordset writes 0 back as null, so a tag without a
    // user survives a load and save unchanged.
    m_nUserId = IsFieldNull(KS::AUTOTAG, kUserId) ? 0 : static_cast<int32_t>(GetFieldLong(KS::AUTOTAG, kUserId));
    return true;
}

bool CAutoTagQuerySet::SetDataToRecordset()
{
    // The field setter takes a pointer, so the user is copied into a long that lives through the
    // call. The id column is not written; AddAutoTag takes the new id from m_nObjectId after the
    // insert.
    const long user = m_nUserId;
    SetFieldString(m_strPhrase, KS::AUTOTAG, kPhrase);
    SetFieldLongOrNull(m_nUserId ? &user : nullptr, KS::AUTOTAG, kUserId);
    return true;
}

bool CAutoTagQuerySet::AddAutoTag(const CString& phrase, int32_t& id, int32_t userId)
{
    // -1 marks failure throughout: a set that cannot open, a refused insert and an exception all
    // leave it in place and meet in the one check below.
    id = -1;
    try {
        // Adding reads no row, so the insert costs the same whatever the table holds.
        if (IsOpen() || OpenForInsert()) {
            m_strPhrase = phrase;
            m_nUserId = userId;
            if (AddNew())
                id = static_cast<int32_t>(m_nObjectId);
        }
    } catch (...) {
        Report(std::current_exception());
    }
    if (id == -1) {
        CXLOG_REPORT(CXLOG_ERROR, std::string(kSource) + ": Failed to insert record into auto tag table.");
        return false;
    }
    return true;
}

bool CAutoTagQuerySet::FindAutoTag(const CString& phrase, int32_t& id)
{
    try {
        // A separate set keeps the row, fields and restrictions of this one untouched. When false
        // is returned, id keeps the caller's value; a read that throws also gives false.
        CAutoTagQuerySet set(GetKestrinDB());
        CDataRestriction byPhrase(KS::AUTOTAG, kPhrase, phrase.GetString(), false);
        set.AddModifier(&byPhrase);
        if (set.Open(false) && set.MoveFirst()) {
            id = set.m_nAutoTagId;
            return true;
        }
    } catch (...) {
        Report(std::current_exception());
    }
    return false;
}

// For phrases stored as 4, 9 and again 4, the ids come out as 4, 9, 4: one per phrase, repeats
// included. After a false result the list may hold the ids gathered so far, so callers must not
// use it.
bool CAutoTagQuerySet::AddAutoTags(const std::vector<CString>& phrases, std::vector<int32_t>& ids, int32_t userId)
{
    if (!ids.empty()) {
        CXLOG_REPORT(CXLOG_ERROR, "CAutoTagQuerySet::AddAutoTags vecAutoTagIDs is an out parameter and should be "
                                  "empty when passed in.");
        ids.clear();
    }
    if (phrases.empty())
        return true;
    IKestrinDB* db = GetKestrinDB();
    std::unique_ptr<CTransaction> transaction;
    if (db && !db->IsRemoteAccess())
        transaction = std::make_unique<CTransaction>(db);
    for (const CString& phrase : phrases) {
        int32_t id = -1;
        if (FindAutoTag(phrase, id)) {
            ids.push_back(id);
            continue;
        }
        if (!AddAutoTag(phrase, id, userId)) {
            CXLOG_REPORT(CXLOG_ERROR, std::string(kSource) + ": Failed to add auto tag " + phrase.str() + ".");
            return false;
        }
        ids.push_back(id);
    }
    // Each pass adds one id or returns, so the sizes agree here. Without a transaction there is
    // nothing to commit; with one, success depends on the commit.
    if (ids.size() == phrases.size() && (!transaction || transaction->Commit()))
        return true;
    CXLOG_REPORT(CXLOG_ERROR, std::string(kSource) + ": Error creating auto tags.");
    return false;
}

void CAutoTagQuerySet::CleanAutoTagList(std::vector<CString>& phrases, std::vector<int32_t>& ids)
{
    if (phrases.size() != ids.size()) {
        CXLOG_REPORT(CXLOG_ERROR, std::string(kSource) + ": AutoTag list cannot be cleaned");
        return;
    }
    for (size_t i = 0; i < ids.size(); ++i)
        for (size_t j = ids.size() - 1; j > i; --j)
            if (ids[j] == ids[i]) {
                ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(j));
                phrases.erase(phrases.begin() + static_cast<std::ptrdiff_t>(j));
            }
}

bool CAutoTagQuerySet::DeleteAutoTag(int32_t id)
{
    // Drops the restrictions set before, so the id alone decides what is deleted. The set stays
    // restricted to that id afterwards and no longer stands for all tags.
    m_restrictions.clear();
    CDataRestriction byId(KS::AUTOTAG, kAutoTagId, id);
    AddModifier(&byId);
    CString error;
    if (RunQueryAsDelete(error))
        return true;
    CString message;
    message.Format("Failed to delete auto-tag: %s", error.GetString());
    CXLOG_REPORT(CXLOG_ERROR, std::string(kSource) + ": " + message.str());
    return false;
}

int CAutoTagQuerySet::FillListControl(IAutoTagListControl& list)
{
    if (!IsOpen() && !Open()) {
        CXLOG_REPORT(CXLOG_ERROR, std::string(kSource) + ": Unable to open auto tag query set.");
        return 0;
    }
    int added = 0;
    if (MoveFirst())
        do
            if (list.AppendItem(m_strPhrase.str(), m_nAutoTagId) >= 0)
                ++added;
        while (MoveNext());
    return added;
}

CAutoTagByIDQuerySet::CAutoTagByIDQuerySet(IKestrinDB* database, int32_t id) : CAutoTagQuerySet(database)
{
    CDataRestriction byId(KS::AUTOTAG, kAutoTagId, id);
    AddModifier(&byId);
}

CAutoTagByIDQuerySet::CAutoTagByIDQuerySet(IKestrinDB* database, int32_t id, int32_t userId)
    : CAutoTagByIDQuerySet(database, id)
{
    CDataRestriction byUser(KS::AUTOTAG, kUserId, userId);
    AddModifier(&byUser);
}

CAutoTagsByUserIDQuerySet::CAutoTagsByUserIDQuerySet(IKestrinDB* database, int32_t) : CAutoTagQuerySet(database) {}

CAutoTagsByUserIDWithoutNoiseQuerySet::CAutoTagsByUserIDWithoutNoiseQuerySet(IKestrinDB* database, int32_t userId)
    : CAutoTagsByUserIDQuerySet(database, userId)
{
}

// The whole phrase is looked up, not its single words: a phrase of two words is noise only if the
// list holds that exact text. Without a list no phrase is noise.
bool CAutoTagsByUserIDWithoutNoiseQuerySet::IsNoise(const CString& phrase)
{
    const NoiseWordMap* words = m_noiseWords.Get();
    if (!words)
        return false;
    CString lower = phrase;
    lower.MakeLower();
    return words->count(lower.str()) != 0;
}

// Reads every row and so moves the set off its current one. A set that cannot be opened counts as
// 0.
unsigned long CAutoTagsByUserIDWithoutNoiseQuerySet::GetCount()
{
    std::vector<CString> phrases;
    GetPhrasesWithoutNoise(phrases);
    return static_cast<unsigned long>(phrases.size());
}

void CAutoTagsByUserIDWithoutNoiseQuerySet::GetPhrasesWithoutNoise(std::vector<CString>& phrases)
{
    phrases.clear();
    if (!IsOpen() && !Open(false))
        return;
    if (MoveFirst())
        do
            if (!IsNoise(m_strPhrase))
                phrases.push_back(m_strPhrase);
        while (MoveNext());
}
