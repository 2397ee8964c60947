#pragma once
// Writing a data group: the insert of a new group, the update of a stored one, the delete of a
// group and the documents linked as exhibits to transcripts. Each write runs in one
// transaction and happens whole or not at all; member rows are written set-wise, one
// statement per category. The name check and the insert are serialised with every other
// insert of a group. CDataGroup's Save, Delete and linked-document aggregation are defined in
// DataGroupProc.cpp beside the procedures they run.
#include "kestrindb/content/GroupCategoryTables.h"
#include "platform/mfc/CString.h"

#include <map>
#include <string>
#include <vector>

class CDataGroup;
class IKestrinDB;


class CInsertDataGroupProc {
public:
    CInsertDataGroupProc(CDataGroup& group, IKestrinDB* database) : m_group(group), m_pDB(database) {}
    void SetUseOnlyActiveCharacters(bool only) { m_bUseOnlyActiveCharacters = only; }
    // Writes the group; the new id is then m_nNewGroupId and every all-except selection has
    // become the explicit list of the members written. A name a sibling has (any letter case)
    // raises CCXException (kind 3) with nothing written; any other failure answers false.
    bool Execute();

    int m_nNewGroupId = -1;

private:
    bool Run(std::string& error, bool& nameConflict);
    CDataGroup& m_group;
    IKestrinDB* m_pDB;
    bool m_bUseOnlyActiveCharacters = false;
    // The member ids written per category whose selection was all-except.
    std::map<int, std::vector<unsigned long>> m_results;
};

class CUpdateDataGroupProc {
public:
    CUpdateDataGroupProc(CDataGroup& edited, CDataGroup& stored, IKestrinDB* database)
        : m_edited(edited), m_stored(stored), m_pDB(database)
    {
    }
    virtual ~CUpdateDataGroupProc() = default;
    void SetUseOnlyActiveCharacters(bool only) { m_bUseOnlyActiveCharacters = only; }
    // Writes the differences between the stored and the edited group. A user of permission
    // level 0 keeps the stored outlines, key facts, characters and notes flags. False, logged,
    // with nothing changed, when a statement fails or the new parent would make a cycle.
    bool ExecuteStoredProcedure();

private:
    bool Run(std::string& error);
    CDataGroup& m_edited;
    CDataGroup& m_stored;
    IKestrinDB* m_pDB;
    bool m_bUseOnlyActiveCharacters = false;
};

class CLinkedExhibitsSQLProc {
public:
    explicit CLinkedExhibitsSQLProc(IKestrinDB* database) : m_pDB(database) {}
    // Appends the documents linked as exhibits to the transcripts (to any transcript when no
    // list is given). An empty list is refused (false, logged).
    bool Execute(const std::vector<unsigned long>* transcriptIds, std::vector<unsigned long>& documentIds);

private:
    IKestrinDB* m_pDB;
};

// Deletes a group's rows in one transaction; its child groups are given its parent (they
// become roots when it had none). False with the engine's text when a statement failed.
bool DeleteDataGroupRows(IKestrinDB& database, int groupId, std::string& error);
