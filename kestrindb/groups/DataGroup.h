#pragma once
// One data group of a case in memory: its row (name, parent, visibility), one selection per
// content category and the two notes flags. It loads a stored group, saves it through the
// group procedures (insert or update), deletes it and reports every change as a CGroupEvent.
#include "kestrindb/groups/BaseDataGroup.h"
#include "kestrindb/content/DataGroupModel.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

class CEventConsumer;
class CGroupEvent;
class IKestrinDB;

class CDataGroup;

// The custom categories of a group sorted by how much of them it selects.
struct SCustomCategorySelection {
    // Empties the fully selected list and both flags, appends to the partly selected list, and
    // answers whether any custom category has something selected.
    bool Classify(IKestrinDB* database, CDataGroup& group);

    std::vector<int> m_fullySelected;
    // (category, is documents-based) of the categories neither everything nor empty.
    std::vector<std::pair<int, bool>> m_partlySelected;
    bool m_bDocumentsPartly = false;
    bool m_bPleadingsPartly = false;
};

class CDataGroup : public CBaseDataGroup {
public:
    using Selection = CSelectionSet<unsigned long>;

    CDataGroup();
    explicit CDataGroup(const CString& name);
    CDataGroup(int groupId, const CString* name, IKestrinDB* database);
    CDataGroup(const CDataGroup& other);
    CDataGroup& operator=(const CDataGroup&) = delete;
    ~CDataGroup() override = default;

    bool HasChildren() const override { return m_bHasChildren; }
    int GetParentId() const override { return m_nParentId; }
    void SetParentId(int parentId)
    {
        m_nParentId = parentId;
        m_bModified = true;
    }
    virtual bool Load(IKestrinDB* database);
    virtual Selection& GetSelectionSet(int category, IKestrinDB* database, bool force);
    virtual void SaveIfHiddenRoot(IKestrinDB* database, CEventConsumer* consumer, bool useOnlyActiveCharacters);
    virtual bool IsEverythingSelected();
    virtual void CopyFrom(const CDataGroup& other, bool withLinks);
    virtual void Save(IKestrinDB* database, CEventConsumer* consumer, bool useOnlyActiveCharacters);

    // Mode 0: always a new group; 1: a new group when the copied one is hidden; else the same
    // id. Answers the mode.
    int CopyAsNew(const CDataGroup& other, int mode);
    bool operator==(const CDataGroup& other) const;

    bool IsNew() const { return m_nId == -1; }
    bool IsLoaded() const { return m_bLoaded; }
    bool IsModified();
    void SetName(const CString& name)
    {
        m_strName = name;
        m_bModified = true;
    }
    void SetVisible(bool visible)
    {
        m_bVisible = visible;
        m_bModified = true;
    }
    void SetAllAnnotationNotes(bool on);
    void SetAllDocLevelNotes(bool on);
    bool GetAllAnnotationNotes(bool force) const;
    bool GetAllDocLevelNotes(bool force) const;
    static bool IsNotesCategory(int category) { return category == 7 || category == 8; }
    void SetCategoryAll(int category, bool on);
    void SetAllCategories(bool on);
    void ResetDisabledCategories();
    bool IsAllKeyFacts(IKestrinDB* database, bool force);
    int CountSelectionsFrom13() const;
    int GetLastEventCode() const { return m_nLastEventCode; }
    void SetNoLoad(bool noLoad) { m_bNoLoad = noLoad; }

    void Initialize(IKestrinDB* database);
    void Delete(IKestrinDB* database, CEventConsumer* consumer);
    void RaiseChangeEvent(IKestrinDB* database, CEventConsumer* consumer);
    void FillGroupEvent(IKestrinDB* database, CGroupEvent& event, int groupId);

    // The ids a category stands for: false (out set empty) when its selection is everything.
    // Raises CCXException (kind 3) when the category's items cannot be read.
    bool GetSelectedIds(std::set<unsigned long>& out, int category, IKestrinDB* database);
    bool GetSelectedTranscriptIds(std::set<unsigned long>& out, IKestrinDB* db) { return GetSelectedIds(out, 0, db); }
    bool GetSelectedDocumentIds(std::set<unsigned long>& out, IKestrinDB* db) { return GetSelectedIds(out, 1, db); }
    bool GetSelectedPleadingIds(std::set<unsigned long>& out, IKestrinDB* db) { return GetSelectedIds(out, 2, db); }
    bool GetSelectedResearchIds(std::set<unsigned long>& out, IKestrinDB* db) { return GetSelectedIds(out, 3, db); }
    bool GetSelectedOutlineIds(std::set<unsigned long>& out, IKestrinDB* db) { return GetSelectedIds(out, 4, db); }
    bool GetSelectedKeyFactIds(std::set<unsigned long>& out, IKestrinDB* db) { return GetSelectedIds(out, 5, db); }
    bool GetSelectedCharacterIds(std::set<unsigned long>& out, IKestrinDB* db) { return GetSelectedIds(out, 6, db); }
    // Selects the documents linked as exhibits to the selected transcripts in the target (this
    // group's documents when none is given).
    void AggregateDocumentsLinkedToSelectedTranscripts(IKestrinDB* database, Selection* target);

    const std::map<int, Selection>& GetSelections() const { return m_selections; }

private:
    bool LoadGroupRow(IKestrinDB* database);
    void LoadCategoryFlags(IKestrinDB* database);
    void LoadMembers(IKestrinDB* database);
    void MarkUsed(int category);
    void ClearChangedFlags();
    void SendDeleteEvent(CEventConsumer* consumer, int number);

    bool m_bLoaded = false;
    int m_nParentId = 0;
    bool m_bAllNotes = false;
    bool m_bAllItemNotes = false;
    bool m_bModified = false;
    bool m_bNoLoad = false;
    int m_nLastEventCode = -1;
    std::map<int, Selection> m_selections;
    Selection m_spare;
};
