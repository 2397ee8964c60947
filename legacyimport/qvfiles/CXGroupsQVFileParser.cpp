/*
 * Collects a record's name and transcript numbers line by line and writes the group when the
 * closing tag arrives. ParseFile lends the transcript list to the parse through m_pTranscripts and
 * takes it back afterwards, so WriteGroup does nothing outside a parse. The list must already hold
 * the new case transcript ids, because the old numbers are matched to them here.
 */
#include "legacyimport/qvfiles/CXGroupsQVFileParser.h"

#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/core/IKestrinDB.h"
#include "kestrindb/core/IKestrinDBManager.h"
#include "kestrindb/groups/GroupMemberTblQuerySets.h"
#include "kestrindb/groups/GroupTblQuerySets.h"
#include "platform/devkitcx/CCXLogger.h"

#include <cstdlib>

namespace {

const char* const kStepText = "Importing Groups";

bool StartsWith(const std::string& line, const char* prefix) { return line.rfind(prefix, 0) == 0; }

} // namespace

CXGroupsQVFileParser::CXGroupsQVFileParser(CKestrinDB* database, IProgressCX* com, IProgressCXMimic* plain)
    : CAbstractQVFileParser(database, com, plain)
{
}

int CXGroupsQVFileParser::ParseFile(const std::string& path, const QVFileTranscriptList& transcripts)
{
    if (!Open(path))
        return eFileOpenError;
    m_nRecords = CountRecords('t');
    m_pTranscripts = &transcripts;
    // Clears what an earlier parse may have left if its file ended inside a record.
    ClearRecord();
    const int result = Parse();
    m_pTranscripts = nullptr;
    return result;
}

void CXGroupsQVFileParser::ClearRecord()
{
    m_bInRecord = false;
    m_strName.clear();
    m_bNameGiven = false;
    m_numbers.clear();
    m_bHasMembers = false;
}

int CXGroupsQVFileParser::ParseLine(const std::string& line)
{
    // A continuation is the middle of a long line, so a backslash at its start is text and must
    // not be taken for a tag.
    if (line.empty() || line[0] != '\\' || IsContinuation())
        return 0;
    if (!m_bInRecord) {
        if (StartsWith(line, "\\{=t")) {
            Step(0, kStepText);
            ClearRecord();
            m_bInRecord = true;
        }
        return 0;
    }
    if (StartsWith(line, "\\n=")) {
        m_strName = line.substr(3);
        m_bNameGiven = true;
    } else if (StartsWith(line, "\\t=")) {
        std::vector<std::string> fields;
        SplitText(line.substr(3), fields);
        // Numbers from several member lines add up within one record; a field that does not start
        // with a number gives 0.
        for (const auto& field : fields)
            m_numbers.push_back(static_cast<int32_t>(std::strtol(field.c_str(), nullptr, 10)));
        m_bHasMembers = true;
    } else if (StartsWith(line, "\\}=t")) {
        // A record without a member line is dropped with no group and no progress step.
        if (m_bHasMembers) {
            // The default stands in only when the name line is absent; a name line with nothing
            // after the equals sign keeps the empty name.
            if (!m_bNameGiven)
                m_strName = kDefaultGroupName;
            if (!m_numbers.empty())
                WriteGroup();
            ClearRecord();
            // Each record closed here moves the progress by an equal share of the weight, and the
            // test avoids a division by zero.
            Step(m_nRecords > 0 ? GetWeight() / m_nRecords : 0, kStepText);
        } else {
            ClearRecord();
        }
    }
    return 0;
}

void CXGroupsQVFileParser::WriteGroup()
{
    IKestrinDB* database = ContentFaceOf(GetKestrinDB());
    if (!database || !m_pTranscripts)
        return;
    // The group and its members in one transaction, each member in a savepoint of its own: one
    // commit for the group, not one a member, and a refused member still loses only itself.
    CTransaction writing(database);
    // Both sets are opened before anything is added, so a member table that does not open leaves
    // no group without its members.
    CBasicGroupQuerySet groups(database);
    CBasicGroupMemberQuerySet members(database);
    if (!groups.OpenForInsert() || !members.OpenForInsert()) {
        CXLogPPDebug("CXGroupsQVFileParser::WriteGroup - the group sets do not open");
        return;
    }
    groups.ResetCurrentRecord();
    groups.m_strName = m_strName;
    if (!groups.AddNew()) {
        CXLogPPDebugF("CXGroupsQVFileParser::WriteGroup - the group '%s' was not added", m_strName.c_str());
        return;
    }
    // Read after AddNew has succeeded, since the member rows need the id of the row just inserted.
    const uint32_t groupId = groups.GetInsertedObjectId();
    for (const int32_t number : m_numbers) {
        // The whole list is searched for each number, because several records may carry the same
        // one. If none matches, the group is still committed, without members.
        for (const auto& record : *m_pTranscripts) {
            if (record->m_nCaseTranscriptId == 0 || !record->m_bActive || record->m_nNumber != number)
                continue;
            CTransaction member(database);
            members.ResetCurrentRecord();
            members.m_nGroupId = groupId;
            members.m_nTranscriptId = record->m_nCaseTranscriptId;
            if (members.AddNew())
                member.Commit();
        }
    }
    if (!writing.Commit())
        CXLogPPErrorF("CXGroupsQVFileParser::WriteGroup - the group '%s' could not be committed", m_strName.c_str());
}
