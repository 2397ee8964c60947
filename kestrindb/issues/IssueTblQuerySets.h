#pragma once
// The issue tree of a case: the issue record with its parent, the vector that rebuilds the tree
// from the rows, outline numbers and sort keys, the colour palette, the text form in which issue
// lists travel between components, and the query sets over Issue, IssueRelationship,
// IssueAnnotation and TVRItemIssue.
#include "CorvantisDB/queryset/CSortInfo.h"
#include "kestrindb/content/CKestrinQuerySet.h"
#include "kestrindb/core/IssueIDList.h"
#include "platform/mfc/CString.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One issue as the issue writer keeps its rows: the Issue columns and the IssueRelationship
// row's parent (0 for a root) and rank. The writer and the issue records exchange issues in it.
struct SIssueRowRecord {
    uint32_t m_nId = 0;
    std::string m_strName;
    std::string m_strNumbering;
    int32_t m_nColor = -1;
    int32_t m_nRank = 0;
    uint32_t m_nParentId = 0;
};

class CIssueData {
public:
    CIssueData() = default;
    // Id, name, numbering, colour and rank of the row; the loaded flag cleared, no parent.
    explicit CIssueData(const SIssueRowRecord& row);
    CIssueData(const CIssueData&) = default;
    CIssueData& operator=(const CIssueData&) = default;
    virtual ~CIssueData() = default;

    // 0 for a root.
    uint32_t GetParentId() const;
    int GetDepth() const;
    // From the root down to this issue.
    std::vector<std::string> GetNamePath() const;
    std::vector<int32_t> GetRankPath() const;
    std::vector<const CIssueData*> GetIssuePath() const;
    // The ranks of the path, "%d" for the root and ".%d" below; ".0" appended to a single
    // level (a root of rank 3 is 3.0, its second child 3.2).
    std::string GetNumberingText() const;
    void UpdateNumbering() { m_strNumbering = GetNumberingText(); }
    std::string GetDisplayName(bool showNumber, int indentWidth, bool useStoredNumber) const;
    // The names of the path joined by "|", a "|" inside a name written as "!".
    std::string GetPathText() const;
    std::string GetSqlName() const;
    std::string GetXmlName() const;
    static int CompareNames(const CIssueData& a, const CIssueData& b);
    std::string GetSortOrderKey() const { return GetSortOrderKey(m_strNumbering); }
    // Nine characters: the first three numbers of the numbering, each in base 36 padded to three
    // with "0" ("000" for a missing level or a number outside 0 to 46655).
    static std::string GetSortOrderKey(const std::string& numbering);
    bool IsSamePath(const CIssueData& other) const;
    bool IsDifferent(const CIssueData& other) const;
    // Colour, name, rank and numbering of the row; the id, flags and parent stay.
    void UpdateFrom(const SIssueRowRecord& row);

    uint32_t m_nId = 0;
    std::string m_strName;
    std::string m_strNumbering;
    int32_t m_nColor = -1;
    bool m_bLoadedFlag = false;
    bool m_bSecondFlag = false;
    int32_t m_nRank = 0;
    int32_t m_nValue = 0;
    // The case schema's Issue table keeps neither flag: an issue read from it is active and no
    // quick mark; the record carries what the item reports are given.
    bool m_bActive = true;
    bool m_bQuickMark = false;
    std::shared_ptr<CIssueData> m_pParent;
};

// The parent numbering and the rank of an issue's numbering: a trailing ".0" dropped, then split
// at the last "."; without one the parent numbering is empty. False for an empty numbering or a
// rank that is no decimal number of int range.
bool SplitIssueNumbering(const CIssueData& issue, std::string& parentNumbering, int& rank);

class CCIssueDataVector : public std::vector<std::shared_ptr<CIssueData>> {
public:
    // False (logged) for an empty pointer.
    bool AddIssue(std::shared_ptr<CIssueData> issue, unsigned long parentId, bool sort, int* index);
    // Parent 0 makes a root; a parent not in the vector is logged and leaves the pointer.
    void SetParent(unsigned long parentId, const std::shared_ptr<CIssueData>& issue);
    int FindIndex(unsigned long issueId) const;
    std::shared_ptr<CIssueData> FindById(unsigned long issueId) const;
    std::shared_ptr<CIssueData> FindByPath(const CIssueData& issue) const;
    std::shared_ptr<CIssueData> FindRootByName(const std::string& name) const;
    bool RemoveIssue(unsigned long issueId);
    void ReplaceParent(const std::shared_ptr<CIssueData>& oldParent, const std::shared_ptr<CIssueData>& newParent);
    int GetNextRank(const std::shared_ptr<CIssueData>& parent) const;
    void SortByRank();
    void SortByName();
    // Copies into an empty target, each copy's parent relinked to the copy of the same id.
    void CopyTo(CCIssueDataVector& target) const;
    bool IsEqual(const CCIssueDataVector& other) const;
    // Replaces the fields of the entry with the record's id, optionally sorts by rank, stores the
    // index, then sets the parent; false when no entry has that id.
    bool UpdateIssue(const CIssueData& record, unsigned long parentId, bool sort, int* index);
};

// ---- colours ----
struct SIssueColor {
    uint32_t color; // 0x00BBGGRR
    const char* name;
};
int GetIssueColorCount();
const SIssueColor* GetIssueColorPalette(int& count);
uint32_t GetIssueColorRGB(int32_t code);
void GetIssueColorName(int32_t code, CString& name);
int32_t GetDefaultIssueColor(int n, int32_t code);
// A palette name, or "#" and hexadecimal digits (0xRRGGBB turned into 0x00BBGGRR with the flag);
// anything else, or a value above 0xFFFFFF, gives palette entry 0.
uint32_t ParseIssueColor(const std::string& text, bool swapRGB);

class CIssueColorNames {
public:
    CIssueColorNames();
    CString Lookup(uint32_t color) const;

private:
    std::vector<std::pair<uint32_t, const char*>> m_names;
};

// ---- the text form of issue lists ----
// Fields are separated by "!#!", entries end in "!$!"; a name has every "!$!" written as "$!$"
// and every "!#!" as "#!#", and parsing does not turn them back.
std::string FormatIssueEntry(const std::string& name, int number);
std::string FormatIssueEntryWithFlag(const std::string& name, int number, bool flag);
std::string FormatIssueList(const std::vector<std::string>& names, const std::vector<int>& numbers);
bool ParseIssueEntry(const std::string& text, std::string& name, int& number);
bool ParseIssueEntryWithFlag(const std::string& text, std::string& name, int& number, bool& flag);
bool ParseIssueList(const std::string& text, std::vector<std::pair<std::string, int>>& entries);

// ---- query sets ----
// Issue.SortOrder ascending.
class CIssueSortByNumber : public CSortInfo {
public:
    CIssueSortByNumber();
    CSortInfo* Clone() const override { return new CIssueSortByNumber(*this); }
};

class CBasicIssueQuerySet : public CKestrinQuerySet {
public:
    explicit CBasicIssueQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);
    // The issues of an item; raises CCXException "Invalid TVR Type at ctor time" for a data
    // type other than 35.
    CBasicIssueQuerySet(IKestrinDB* database, unsigned long itemId, int dataType, const CSortInfo* sort = nullptr);

    bool LoadCurrentRecord() override;
    bool SetDataToRecordset() override;
    int GetDataType() const override { return 17; }
    void ResetCurrentRecord() override;
    void OnBeforeDelete() override { m_nDeletedId = m_nIssueId; }
    // Refreshes the annotations that carried the deleted issue.
    void OnAfterDelete() override;

    virtual void GetIssueData(CIssueData& issue) const;
    virtual void SetIssueData(const CIssueData& issue);
    // Each row from the first as FormatIssueEntry (name, colour) and "!$!".
    std::string FormatIssueRows();

    uint32_t m_nIssueId = 0;
    int32_t m_nColor = 0;
    CString m_strName;
    CString m_strNumbering;
    CString m_strLoadedName;
    int32_t m_nLoadedColor = 0;
    uint32_t m_nDeletedId = 0;

protected:
    void AddIssueFields();
};

class CBasicIssueByIdQuerySet : public CBasicIssueQuerySet {
public:
    CBasicIssueByIdQuerySet(IKestrinDB* database, unsigned long issueId);
};

// The issues of that name, compared without regard to case as the column compares. The name
// is a bound value compared for equality, so "%" and "_" in it match only themselves.
class CBasicIssueByNameQuerySet : public CBasicIssueQuerySet {
public:
    CBasicIssueByNameQuerySet(IKestrinDB* database, const CString& name);
};

class CCustomIssueColorQuerySet : public CBasicIssueQuerySet {
public:
    explicit CCustomIssueColorQuerySet(IKestrinDB* database);
};

// The issue marks of one annotation, or of the listed annotations (an empty list matches no row).
class CBasicIssueAnnotationQuerySet : public CBasicIssueQuerySet {
public:
    CBasicIssueAnnotationQuerySet(IKestrinDB* database, unsigned long annotationId, const CSortInfo* sort = nullptr);
    CBasicIssueAnnotationQuerySet(IKestrinDB* database, const std::vector<unsigned long>& annotationIds,
                                  const CSortInfo* sort = nullptr);
    bool LoadCurrentRecord() override;

    uint32_t m_nAnnotationId = 0;
};

// Issues with their relationship rows; an issue without one is not read.
class CHierarchicalIssueQuerySet : public CBasicIssueQuerySet {
public:
    explicit CHierarchicalIssueQuerySet(IKestrinDB* database, const CSortInfo* sort = nullptr);

    bool LoadCurrentRecord() override;
    void ResetCurrentRecord() override;
    virtual void GetIssueDataWithParent(CIssueData& issue, unsigned long& parentId) const;

    // Every row appended to the empty vector, each linked to its parent when asked; an issue
    // whose parent is missing stays a root and is logged. False (logged) when the set cannot open.
    bool GetIssues(CCIssueDataVector& issues, bool linkParents);
    // On the open set: the ancestors of the issue, nearest first, each once; the last find's result.
    bool CollectAncestorIds(unsigned long issueId, CIssueIDList& ids);

    uint32_t m_nParentId = 0;
    int32_t m_nRank = 0;
};

class CHierarchicalIssueByIdQuerySet : public CHierarchicalIssueQuerySet {
public:
    CHierarchicalIssueByIdQuerySet(IKestrinDB* database, unsigned long issueId);
};

// The name of the issue, empty when there is none or the set cannot open.
CString GetIssueName(IKestrinDB* database, unsigned long issueId);
// The names of the listed issues in sort order; true when every id had a name.
bool GetIssueNames(IKestrinDB* database, const CIssueIDList& ids, std::vector<CString>& names);
