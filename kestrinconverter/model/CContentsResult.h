#pragma once
// A report result (kind 9): one ResultCX row and one result document "<GUID>.xml" in the
// results folder. Its children are its items (CResultItem), which share its DOM document; it
// adds, moves, sorts and deletes them with the matching changes to the document, loads them
// from the document, keeps the view's column settings under the GUID in the registry and
// follows the sort events of its items.
#include "kestrinconverter/model/CKestrinFolder.h"
#include "kestrinconverter/model/CResultItem.h"
#include "kestrinconverter/model/CResultNotifier.h"
#include "kestrinconverter/model/KestrinRows.h"
#include "transcripts/xml/CSancTxToXml.h"

#include <string>
#include <unordered_map>
#include <vector>

class CXmlStream;

namespace KestrinConv {

class CKestrinQueryDatabase;
class CKestrinIssue;
// The case's issues by id, as the writer read them through the issue data set.
using CResultIssues = std::unordered_map<uint32_t, CKestrinIssue>;
class CTranscriptSource;

// The registry key below HKEY_CURRENT_USER under which the column settings of results live,
// each result in the sub-key of its GUID.
inline constexpr const char* kResultSettingsKey = "SOFTWARE\\Corvantis\\Corvantis Kestrin 7.0\\Reports";

class CContentsResult : public CKestrinFolder, public CKestrinXMLDoc, public CTXToXML, public CEventConsumer {
public:
    static constexpr int32_t kKind = 9;
    static constexpr uint32_t kSearchResultId = 1;

    CContentsResult();
    // Under a report: its id becomes the owner, its extra text the line-id prefix, and the result
    // its last child.
    CContentsResult(CKestrinNode* parent, const std::string& displayName, const std::string& folder);
    CContentsResult(uint32_t ownerId, CKestrinNode* parent, const std::string& displayName,
                    const std::string& folder);
    // A results folder, given a trailing separator when it has none; with a row, its values.
    explicit CContentsResult(const std::string& folder);
    CContentsResult(const CResultRow& row, const std::string& folder);
    ~CContentsResult() override;

    std::string GetName() const override { return "CContentsResult"; }

    // Identity and row values.
    const std::string& GetGuid() const { return FileBase; }
    void SetGuid(const std::string& guid) { FileBase = guid; }
    const std::string& GetDisplayName() const { return Title; }
    void SetDisplayName(const std::string& name) { Title = name; }
    const std::string& GetFolder() const { return m_folder; }
    void SetFolder(const std::string& folder) { m_folder = folder; }
    uint32_t GetOwnerId() const { return m_ownerId; }
    void SetOwnerId(uint32_t id) { m_ownerId = id; }
    bool IsReadOnly() const { return m_readOnly != 0; }
    void SetReadOnly(bool readOnly) { m_readOnly = readOnly ? 1 : 0; }
    const std::string& GetUser() const { return m_user; }
    void SetUser(const std::string& user) { m_user = user; }
    double GetCreationDate() const { return m_creationDate; }
    double GetModifyDate() const { return m_modifyDate; }
    void SetDates(double created, double modified)
    {
        m_creationDate = created;
        m_modifyDate = modified;
    }
    void SetCreationDateToNow();
    bool IsModified() const { return m_modified != 0; }
    bool NeedsGuid() const { return m_needsGuid != 0; }
    bool WasSorted() const { return m_sortedOnce != 0; }
    bool GroupsByIssues() const { return m_groupByIssues; }
    void SetGroupByIssues(bool group) { m_groupByIssues = group; }
    // "RI", the number and a hyphen of the item being written.
    const char* GetLineIdPrefix() const override { return m_lineIdPrefix.c_str(); }
    bool IsDocumentLoaded() const { return m_pDoc != nullptr; }
    CResultNotifier* GetNotifier() const { return m_notifier; }

    void SetFromRecord(const CResultRow& row);
    // The texts cut to the row's widths in characters.
    void GetRecord(CResultRow& row) const;

    // Copying and cloning: a copy shares the document, owns copies of the items and is new.
    void CopyFrom(const CContentsResult& other);
    CContentsResult* Clone(bool withSiblings, CKestrinNode* newParent) const;

    // Items.
    bool AddItem(CResultItem* item, bool rejectDuplicate);
    bool ContainsItem(CResultItem* item);
    bool MoveItem(CContentsResult* target, CResultItem* item);
    bool DeleteItem(CResultItem* item);
    bool AppendItemNode(CResultItem* item, bool renumber);
    // Takes the node out of its parent; the reference is cleared and the removed node answered.
    static IXMLDOMNodePtr DetachNode(IXMLDOMNodePtr& node);
    bool RebuildDocument();
    // In the order of the ids; nothing changes unless they name every item, each once.
    void ReorderItems(const uint32_t* ids, int count);
    std::vector<CResultItem*> GetItems() const;

    // The process-wide item number: one counter for all results.
    static uint32_t NextItemNumber();
    static void RaiseItemNumber(uint32_t number);
    static void ResetItemNumberForTests() { s_itemNumber = 0; }

    // Texts.
    void SetDescription(const std::string& text);
    void SetComment(const std::string& text);
    std::string GetComment();
    std::string GetDescription();
    const std::string& GetDescriptionField() const { return m_description; }
    void SetDefaultName();

    // Files.
    std::string GetDocumentPath() const;
    std::string GetRenderedPath() const;
    static std::string GetTempFolder();
    bool Load();
    bool BuildItems();
    bool DeleteFiles(bool keepImages, bool dropDocument);
    void DeleteRenderedFiles(bool keepImages);
    bool HasRenderedFile() const;
    void EnsureGuid();

    // Writing (results/CContentsResultWriter.cpp). Save stores the loaded document, or a
    // skeleton completed with the items' elements, or the items written as text and loaded back;
    // the report file is always the items as text. The case database gives the case's GUID and
    // issues.
    bool Save(CKestrinQueryDatabase& database);
    bool WriteReportFile(CKestrinQueryDatabase& database, const std::string& path);
    bool WriteHeader(CXmlStream& stream, const std::string& projectGuid);
    // False, writing no item, when the case's issues cannot be read.
    bool WriteItems(CXmlStream& stream, CKestrinQueryDatabase& database);
    bool WriteFooter(CXmlStream& stream);
    // Each writes its element one level below the writer's depth, and nothing for an empty
    // value (an invalid date, a date of year 0, no issue id).
    void WriteDateTime(CXmlStream& stream, const COleDateTime& date);
    void WriteUserName(CXmlStream& stream, const std::string& name);
    void WriteGroup(CXmlStream& stream, const std::string& name);
    void WriteComment(CXmlStream& stream, const std::string& text);
    void WriteAttachment(CXmlStream& stream, const std::string& text);
    // The issue named like the group first, then the others in list order, each once; ids the
    // case has no issue of are left out.
    void WriteIssueList(CXmlStream& stream, const CIssueIDList* ids, const CResultIssues& issues,
                        const std::string& groupName);
    // The points as lines and columns of the item's excerpt; as stored without a reader.
    void WriteTranscriptRange(CXmlStream& stream, CTranscriptSource* reader, uint32_t start, uint32_t end,
                              CResultItem* item);
    // The picture is embedded only with the writer flag set, which no operation sets.
    void WriteImageSlice(CXmlStream& stream, CResultItem* item);
    // Transcript text escaped as every text of the document is, the second and later blanks of
    // a run as "&nbsp;".
    void WriteEscaped(CXmlStore& store, const char* text, int length) override;

    // Events.
    void OnEvent(const CZelEvent& event) override;
    bool SortChanged(const CResultSortEvent& event) const;

    // Column settings of the report view.
    bool GetColumnVisibility(uint8_t* flags, int count);
    bool GetColumnOrder(int32_t* values, int count);
    bool GetColumnWidths(int32_t* widths, int count);
    bool GetSortColumns(int32_t* columns, int32_t* descending);
    bool SetColumnSettings(int count, const uint8_t* visible, const int32_t* order, const int32_t* widths,
                           const int32_t* sortColumns, const int32_t* descending);
    bool LoadColumnSettings();
    bool SaveColumnSettings();
    bool DeleteColumnSettings();
    void ApplyDefaultColumns();

protected:
    CKestrinNode* CopyMembers() const override;

    uint8_t m_writerFlag = 0;

private:
    void WriteLine(CXmlStream& stream, const std::string& text);
    void WriteDocumentLocation(CXmlStream& stream, uint32_t page, const RECT& rect, const std::string& fileGuid,
                               uint32_t fileNumber);
    void WriteDocumentItem(CXmlStream& stream, CResultItem& item, const CResultIssues& issues);
    // The source stays open for the next item of the same transcript.
    void WriteTranscriptItem(CXmlStream& stream, CResultItem& item, const CResultIssues& issues,
                             CTranscriptSource& source, std::string& sourcePath);
    // Save's roads once the result is taken for unchanged.
    bool SaveChanged(CKestrinQueryDatabase& database);
    // Header, the items when a database is given, footer; through a working name.
    bool WriteDocumentText(const std::string& path, CKestrinQueryDatabase* database, const std::string& projectGuid);

    void Init(const std::string& folder);
    void SubscribeEvents();
    CResultItem* FirstItem() const;
    IXMLDOMNodePtr FindRootChild(const char* name) const;
    void ResetColumns();

    int32_t m_columns = -1;
    int32_t m_columnOrderLow = -1;
    int32_t m_columnOrderHigh = -1;
    int32_t m_columnWidths[10];
    int32_t m_sortColumns[2] = {-1, -1};
    int32_t m_descending[2] = {0, 0};
    uint8_t m_sortedOnce = 0;
    double m_creationDate = 0;
    double m_modifyDate = 0;
    uint8_t m_readOnly = 0;
    std::string m_description;
    std::string m_user;
    std::string m_comment;
    std::string m_folder;
    std::string m_lineIdPrefix;
    uint32_t m_ownerId = 0;
    uint8_t m_modified = 0;
    uint8_t m_needsGuid = 1;
    uint32_t m_writerDepth = 0;
    CResultNotifier* m_notifier = nullptr;
    bool m_groupByIssues = false;

    static uint32_t s_itemNumber;
};

} // namespace KestrinConv
