#pragma once
// The record set of ExhibitAnnotationCX: the annotations users placed on pages of published
// exhibit files, each row naming the proper issue list its issues are filed under. It turns rows
// into annotation objects of an annotation set and back, reaching users, files, offline exhibits,
// proper issue lists and this computer's name through its owner.
//
// Three columns are named Top, Left and Right, which PostgreSQL reserves: the column list is
// written once, those names quoted through the open engine's dialect, and the definition and
// every statement take it from there.
#include "kestrinconverter/model/CAnnotationSet.h"
#include "kestrinconverter/tables/CKestrinRowTable.h"
#include "kestrinconverter/tables/IKestrinTableOwner.h"
#include "legacyimport/projects/KestrinProjectLayout.h"

#include <array>

namespace KestrinConv {

// ExhibitAnnotationCX. Only this table fills it (annotation objects keep no row), so it lives
// with the table.
struct CExhibitAnnotationRow {
    static constexpr size_t kTextWidth = 1025; // the columns
    static constexpr size_t kTextKept = 1024;  // what a save writes of a text

    uint32_t dwProjID = 0;
    uint32_t dwID = 0;
    uint32_t dwUserID = 0;
    uint32_t dwPubExhibitFileID = 0;
    uint32_t dwTop = 0;
    uint32_t dwBottom = 0;
    uint32_t dwRight = 0;
    uint32_t dwLeft = 0;
    uint32_t dwDateValid = 0;
    uint32_t dwDate = 0;
    uint32_t dwProperIssueListID = 0;
    std::string szComment;
    std::string szAttachment;
    uint32_t dwPageNum = 0;
    uint8_t bFollowUp = 0;
    uint8_t bImportance = 0;
    uint8_t bCitationComment = 0;
    uint32_t dwWeight = 0;
    uint32_t dwFlags = 0;
};

class CExhibitAnnotationTable : public CKestrinRowTable<CExhibitAnnotationRow> {
public:
    CExhibitAnnotationTable(CKestrinConnection& connection, IKestrinTableOwner* owner,
                            const std::string& tableName = kestrin70::ExhibitAnnotationCX::Name)
        : CKestrinRowTable(connection, tableName), m_owner(owner)
    {
    }

    // The names as the open engine reads them (Top, Left and Right quoted).
    const KestrinColumnMap<CExhibitAnnotationRow>& Columns() const override;
    void DumpRow(std::FILE* file, const CExhibitAnnotationRow& row) const override;
    uint32_t NextId(CNextIdsRow& row) override { return ++row.dwExhibitAnnotation; }
    void SetNextId(CNextIdsRow& row, uint32_t value) override { row.dwExhibitAnnotation = value; }
    bool SeedNextId() override { return RaiseNextId(1, 20, false); }

    // The table has no foreign key (the base's AddForeignKeys adds none) and a case no default
    // row.
    bool AddDefaultRows(uint32_t) { return true; }

    bool OpenByFile(uint32_t caseId, uint32_t fileId, CKestrinCursor<CExhibitAnnotationRow>& cursor);
    // Every row of the case on the old file moves to the new one; true also when there is none.
    // The first row that cannot be written ends it with false.
    bool MoveAnnotationsToFile(uint32_t caseId, uint32_t oldFileId, uint32_t newFileId);

    // The case's annotations (of the file the set's filter names, for the loads of a file) into
    // the set, through its filtered insertion; with Available only those on exhibits active on
    // this computer. A row on a file the case does not have is skipped, one of an unknown user
    // made by a temporary user "Default". The loads of a file refuse a set without a filter
    // before reading; a null set answers false.
    bool LoadAnnotations(uint32_t caseId, CAnnotationSet* set);
    bool LoadAvailableAnnotations(uint32_t caseId, CAnnotationSet* set);
    bool LoadAnnotationsOfFile(uint32_t caseId, CAnnotationSet* set);
    bool LoadAvailableAnnotationsOfFile(uint32_t caseId, CAnnotationSet* set);
    // The annotations of the file, each built with its issues; the set may lack a filter.
    bool LoadAnnotationsOfFileWithIssues(uint32_t caseId, uint32_t fileId, CAnnotationSet* set);

    // An annotation of id 0 first draws its id (kept by the annotation). Its issues are stored
    // as a proper issue list and the row written with that list's id, both in one transaction:
    // a failure leaves the rows there were. The annotation's own list id is not changed.
    bool SaveAnnotation(uint32_t caseId, CKestrinExhibitAnnotation* annotation);
    // The annotation's row with its proper issue list, in one transaction: true when the row
    // went; otherwise nothing changed.
    bool DeleteAnnotation(uint32_t caseId, const CKestrinExhibitAnnotation* annotation);

    // The exhibit-file id an annotation set's filter carries (0 when there is no filter or it
    // names none): the first of the filter's three values.
    static uint32_t FilterFileId(const CAnnotationSet& set);

private:
    enum class ELoad { All, OfFile, OfFileWithIssues };
    bool Load(uint32_t caseId, CAnnotationSet* set, ELoad kind, bool availableOnly, uint32_t fileId);

    IKestrinTableOwner* m_owner;
    // The column map with its names, made for the dialect it was made for.
    mutable KestrinColumnMap<CExhibitAnnotationRow> m_columns;
    mutable std::array<std::string, 19> m_names;
    mutable const CDbDialect* m_dialect = nullptr;
};

} // namespace KestrinConv
