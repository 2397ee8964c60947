#pragma once
// Old Kestrin projects as the tests need them, written from the old layouts' record types (no Jet
// file can be written here): on the test's database the tables of the record types with their
// column lists, the CaseCX row of the case (its id, layout version, flags and GUID), rows given
// as tables of cells, and the project's ".dud" link file. A column may be laid out as another
// kind than the layout's, so that a cell of the wrong kind can be stored on every engine.
#include "kestrindb/core/ZelDbLinkFile.h"
#include "kestrinconverter/convert/LegacyRows.h"
#include "kestrinconverter/tables/CCaseTable.h"
#include "kestrinconverter/tables/CKestrinConnection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace kestrinconvtest {

// How a column is stored: a number (Long), a yes/no value (Bit), a date, or a text of a width.
enum class ELegacyStorage { eLong, eBit, eDate, eText };

class CLegacyProjectBuilder {
public:
    static constexpr uint32_t kVersion50 = 0x40000;
    static constexpr uint32_t kVersion55 = 0x80000;

    explicit CLegacyProjectBuilder(KestrinConv::CKestrinConnection& db) : m_db(db) {}

    // The record type's table under its role's name (or the name given); a column named in
    // otherKinds is stored as that kind, a text then as wide as 1024 characters.
    template <typename Row>
    bool CreateTable(const std::map<std::string, ELegacyStorage>& otherKinds = {}, std::string name = {})
    {
        using namespace KestrinConv;
        if (name.empty())
            name = CKestrinDatabase::TableName(Legacy::LegacyLayout<Row>::kTable);
        const Legacy::LegacyColumnMap<Row>& columns = Legacy::LegacyLayout<Row>::Columns();
        CKestrinTableDef definition(static_cast<int>(columns.size()), name, m_db.GetProvider());
        for (const Legacy::SLegacyColumn<Row>& column : columns) {
            const auto other = otherKinds.find(column.name);
            const ELegacyStorage storage = other != otherKinds.end() ? other->second : StorageOf(column);
            const int width = column.dbType == Legacy::kDbTypeStr && other == otherKinds.end()
                                  ? static_cast<int>(column.bytes) - 1
                                  : 1024;
            switch (storage) {
            case ELegacyStorage::eLong: definition.AddLongColumn(column.name, false, true, false); break;
            case ELegacyStorage::eBit: definition.AddBitColumn(column.name, true, false, false); break;
            case ELegacyStorage::eDate: definition.AddDateTimeColumn(column.name, true); break;
            // The stored text may be longer than the field: the reader cuts it.
            case ELegacyStorage::eText: definition.AddTextColumn(column.name, width + 64, true); break;
            }
        }
        std::vector<std::string>& names = m_columns[name];
        names.clear();
        for (const Legacy::SLegacyColumn<Row>& column : columns)
            names.push_back(column.name);
        const bool made = m_db.CreateTable(definition);
        EXPECT_TRUE(made) << name << ": " << m_db.GetErrorText();
        return made;
    }

    // CaseCX with the case's row.
    bool CreateCaseRow(uint32_t caseId, uint32_t version, uint32_t flags, const std::string& guid)
    {
        KestrinConv::CCaseTable cases(m_db);
        if (!m_db.TableExists("CaseCX") && !cases.CreateTable())
            return false;
        KestrinConv::CCaseRow row;
        row.dwID = caseId;
        row.dwVersion = version;
        row.dwFlags = flags;
        row.szGUID = guid;
        const bool saved = cases.Save(&row);
        EXPECT_TRUE(saved);
        return saved;
    }

    // Every table the 5.0x converter reads, and the case's row.
    bool CreateProject50(uint32_t caseId = 1, uint32_t flags = 0,
                         const std::string& guid = "{6B1F1C2A-3D4E-4F50-8192-A3B4C5D6E7F8}")
    {
        using namespace KestrinConv::Legacy;
        return CreateCaseRow(caseId, kVersion50, flags, guid) && CreateTable<CUserRow>() &&
               CreateTable<CSearchGroupRow>() && CreateTable<CIssueRow>() && CreateTable<CFolderRow>() &&
               CreateTable<CTranscriptRow50>() && CreateTable<CSearchGroupMemberRow>() &&
               CreateTable<COfflineDocRow>() && CreateTable<CAnnotationRow>() && CreateTable<CExhibitListRow>() &&
               CreateTable<CExhibitRow>() && CreateTable<CSearchGroupSettingsRow>() && CreateTable<CReportRow>() &&
               CreateTable<CIssuesListRow>() && CreateTable<CResultRow>() && CreateTable<CTOCEntryRow50>() &&
               CreateTable<CIssueSettingsRow>();
    }

    // Every table the 5.5x converter reads, and the case's row.
    bool CreateProject55(uint32_t caseId = 1, uint32_t flags = 0,
                         const std::string& guid = "{6B1F1C2A-3D4E-4F50-8192-A3B4C5D6E7F9}")
    {
        using namespace KestrinConv::Legacy;
        return CreateCaseRow(caseId, kVersion55, flags, guid) && CreateTable<CUserRow>() &&
               CreateTable<CBundleRow>() && CreateTable<CSearchGroupRow>() && CreateTable<CIssueRow>() &&
               CreateTable<CFolderRow>() && CreateTable<CPubExhibitRow>() && CreateTable<CPubExhibitFileRow>() &&
               CreateTable<COfflineExRow>() && CreateTable<CTranscriptRow55>() &&
               CreateTable<CSearchGroupMemberRow>() && CreateTable<COfflineDocRow>() &&
               CreateTable<CAnnotationRow>() && CreateTable<CExhibitListRow>() && CreateTable<CExhibitRow>() &&
               CreateTable<CSearchGroupSettingsRow>() && CreateTable<CReportRow>() &&
               CreateTable<CIssuesListRow>() && CreateTable<CResultRow>() && CreateTable<CTOCEntryRow55>() &&
               CreateTable<CIssueSettingsRow>() && CreateTable<CUserListRow>();
    }

    // Rows of cells in the table's column order (a short row leaves its last columns NULL).
    bool AddRows(const std::string& table, const std::vector<std::vector<ado::Variant>>& rows)
    {
        bool all = true;
        for (const std::vector<ado::Variant>& row : rows) {
            std::string marks;
            for (size_t i = 0; i < row.size(); ++i)
                marks += i ? ", ?" : "?";
            std::string error;
            const std::string sql = "INSERT INTO " + table + " (" + ColumnsOf(table, row.size()) + ") VALUES (" +
                                    marks + ")";
            const bool added = m_db.Database().ExecuteNoRecords(sql, row, &error);
            EXPECT_TRUE(added) << sql << ": " << error;
            all = all && added;
        }
        return all;
    }

    // The link record of the test's database ("Jet": a file beside the link file; "SQL Server":
    // the catalog), written as the link file.
    // The converter writes JET links only; a server project's link is the shared form Admin
    // writes, which the converter reads.
    static bool WriteLink(const std::string& dudPath, const CZelDbInit& link)
    {
        CZelDbInit record(link.Provider == CZelDbInit::eMSSQL ? CZelDbInit::EMode::eAdmin : link.GetMode());
        record.ZxlLink = link.ZxlLink;
        record.Create = link.Create;
        record.Replicable = link.Replicable;
        record.ProjectID = link.ProjectID;
        record.Provider = link.Provider;
        record.Location = link.Location;
        record.ConvertedLocation = link.ConvertedLocation;
        record.Catalog = link.Catalog;
        record.User = link.User;
        record.Pass = link.Pass;
        const bool written = record.WriteLinkFile(dudPath) == 1;
        EXPECT_TRUE(written) << dudPath;
        return written;
    }

private:
    template <typename Row>
    static ELegacyStorage StorageOf(const KestrinConv::Legacy::SLegacyColumn<Row>& column)
    {
        using namespace KestrinConv::Legacy;
        switch (column.dbType) {
        case kDbTypeStr: return ELegacyStorage::eText;
        case kDbTypeR8: return ELegacyStorage::eDate;
        // ActionID is a small number, every other byte a yes/no column.
        case kDbTypeUI1: return std::string(column.name) == "ActionID" ? ELegacyStorage::eLong : ELegacyStorage::eBit;
        default: return ELegacyStorage::eLong;
        }
    }
    // The first count columns of a table CreateTable made.
    std::string ColumnsOf(const std::string& table, size_t count)
    {
        const std::vector<std::string>& names = m_columns[table];
        std::string list;
        for (size_t i = 0; i < count && i < names.size(); ++i)
            list += (i ? ", " : "") + names[i];
        return list;
    }

    KestrinConv::CKestrinConnection& m_db;
    std::map<std::string, std::vector<std::string>> m_columns;
};

} // namespace kestrinconvtest
