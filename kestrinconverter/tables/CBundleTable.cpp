/*
 * Moves bundles between the bundle table and CKestrinBundle objects. Each cursor opened here takes
 * its column map from Columns(), and FillObject is the shared path from a fetched row to an object
 * for LoadAll, Load and LoadByGuid. Save runs the other way: it settles the id first, looks for a
 * row of that id, then writes the whole row through the same cursor. Database outcomes are handed
 * to Keep, while a null argument returns false before any query.
 */
#include "kestrinconverter/tables/CBundleTable.h"

namespace KestrinConv {

const KestrinColumnMap<CBundleRow>& CBundleTable::Columns() const
{
    using L = kestrin70::BundleCX;
    using R = CBundleRow;
    constexpr int w = static_cast<int>(R::kTextWidth);
    // Built on the first call and shared by all later ones. A new column needs an entry here, a
    // member in the row, and a matching step in DumpRow, FillObject and Save.
    static const KestrinColumnMap<R> columns = {
        {L::CaseItemID, &R::CaseItemID},
        {L::BundleID, &R::BundleID},
        {L::GUID, &R::GUID, w},
        {L::DateCreated, &R::DateCreated},
        {L::DateCreatedValid, &R::DateCreatedValid},
        {L::DateImported, &R::DateImported},
        {L::DateImportedValid, &R::DateImportedValid},
        {L::DateUpdated, &R::DateUpdated},
        {L::DateUpdatedValid, &R::DateUpdatedValid},
        {L::CaseTitle, &R::CaseTitle, w, true},
        {L::CaseNumber, &R::CaseNumber, w},
        {L::CaseType, &R::CaseType, w, true},
        {L::Client, &R::Client, w, true},
        {L::Reference, &R::Reference, w, true},
        {L::Version, &R::Version, w, true},
        {L::CompanyName, &R::CompanyName, w, true},
        {L::Phone, &R::Phone, w, true},
        {L::Fax, &R::Fax, w, true},
        {L::Email, &R::Email, w, true},
        {L::SchedulingPage, &R::SchedulingPage, w, true},
    };
    return columns;
}

void CBundleTable::DumpRow(std::FILE* file, const CBundleRow& row) const
{
    // The casts match %d, so an id of 4294967295 prints as -1.
    std::fprintf(file, "dwProjID: %d\n", static_cast<int>(row.CaseItemID));
    std::fprintf(file, "dwID: %d\n", static_cast<int>(row.BundleID));
    std::fprintf(file, "GUID: %s\n\n", row.GUID.c_str());
    std::fprintf(file, "DateCreated: %d\n", static_cast<int>(row.DateCreated));
    std::fprintf(file, "DateCreatedValid: %d\n", static_cast<int>(row.DateCreatedValid));
    std::fprintf(file, "DateImported: %d\n", static_cast<int>(row.DateImported));
    std::fprintf(file, "DateImportedValid: %d\n", static_cast<int>(row.DateImportedValid));
    std::fprintf(file, "DateUpdated: %d\n", static_cast<int>(row.DateUpdated));
    std::fprintf(file, "DateUpdatedValid: %d\n", static_cast<int>(row.DateUpdatedValid));
    // The pairs point into the caller's row, so no text is copied.
    const std::pair<const char*, const std::string*> texts[] = {
        {"CaseTitle", &row.CaseTitle}, {"CaseNumber", &row.CaseNumber},   {"CaseType", &row.CaseType},
        {"Client", &row.Client},       {"Reference", &row.Reference},     {"Version", &row.Version},
        {"CompanyName", &row.CompanyName}, {"Phone", &row.Phone},         {"Fax", &row.Fax},
        {"Email", &row.Email},         {"SchedulingPage", &row.SchedulingPage},
    };
    for (const auto& [label, text] : texts)
        std::fprintf(file, "%s: %s\n\n", label, text->c_str());
}

// The row's CaseItemID is not carried over to the object, which is why Load and Save take the case
// id separately.
void CBundleTable::FillObject(const CBundleRow& row, CKestrinBundle& bundle)
{
    bundle.SetID(row.BundleID);
    bundle.SetTitleClientGuid(row.CaseTitle, row.Client, row.GUID);
    // Any nonzero flag reads as true, while Save writes only 1 or 0.
    bundle.SetDateCreated(row.DateCreated, row.DateCreatedValid != 0);
    bundle.SetDateImported(row.DateImported, row.DateImportedValid != 0);
    bundle.SetDateUpdated(row.DateUpdated, row.DateUpdatedValid != 0);
    bundle.CaseNumber = row.CaseNumber;
    bundle.CaseType = row.CaseType;
    bundle.Reference = row.Reference;
    bundle.Version = row.Version;
    bundle.CompanyName = row.CompanyName;
    bundle.Phone = row.Phone;
    bundle.Fax = row.Fax;
    bundle.Email = row.Email;
    bundle.SchedulingPage = row.SchedulingPage;
}

bool CBundleTable::LoadAll(uint32_t caseId, CKestrinBundleList* list)
{
    if (!list)
        return false;
    // Emptied before the query, so a failed open leaves an empty list rather than the previous
    // case's bundles. A read that fails midway leaves the bundles appended so far.
    list->RemoveAll();
    CKestrinCursor<CBundleRow> cursor(Columns());
    if (!OpenSelect("SELECT %s FROM %s WHERE CaseItemID = %lu", cursor, false, caseId))
        return false;
    while (cursor.MoveNext()) {
        auto bundle = std::make_unique<CKestrinBundle>();
        FillObject(cursor.GetRow(), *bundle);
        list->Append(std::move(bundle));
    }
    // MoveNext returns false at the end of the rows and on an error alike; the last result tells
    // them apart.
    return Keep(cursor.GetLastResult());
}

bool CBundleTable::Save(uint32_t caseId, CKestrinBundle* bundle)
{
    if (!bundle)
        return false;
    // The unsigned form of -1, 4294967295, marks a bundle that has no id yet.
    if (bundle->ID == static_cast<uint32_t>(-1)) {
        uint32_t id = 0;
        if (!AllocateId(caseId, id))
            return false;
        // Set before the row is written, so if a later step fails the bundle keeps this id and a
        // second Save reuses it instead of drawing another.
        bundle->SetID(id);
    } else if (!RaiseNextId(caseId, bundle->ID, true)) {
        return false;
    }
    CKestrinCursor<CBundleRow> cursor(Columns());
    if (!OpenById(caseId, bundle->ID, cursor))
        return false;
    const bool found = cursor.MoveNext();
    // No row and a negative result means the read failed. Inserting then could duplicate a row
    // that exists but could not be read.
    if (!found && cursor.GetLastResult() < 0)
        return Keep(cursor.GetLastResult());
    CBundleRow& row = cursor.GetRow();
    // Values are matched to the row's members by position, so two neighbouring texts swapped here
    // would still compile. The assignment fills the cursor's own row, which SetData or Insert then
    // writes.
    row = CBundleRow{caseId,
                     bundle->ID,
                     bundle->GUID,
                     bundle->DateCreated,
                     bundle->DateCreatedValid ? 1u : 0u,
                     bundle->DateImported,
                     bundle->DateImportedValid ? 1u : 0u,
                     bundle->DateUpdated,
                     bundle->DateUpdatedValid ? 1u : 0u,
                     bundle->CaseTitle,
                     bundle->CaseNumber,
                     bundle->CaseType,
                     bundle->Client,
                     bundle->Reference,
                     bundle->Version,
                     bundle->CompanyName,
                     bundle->Phone,
                     bundle->Fax,
                     bundle->Email,
                     bundle->SchedulingPage};
    const bool written = found ? cursor.SetData() : cursor.Insert();
    return Keep(written ? S_OK : cursor.GetLastResult());
}

bool CBundleTable::Load(uint32_t caseId, uint32_t bundleId, CKestrinBundle* bundle)
{
    // Read into a local row first, so a failed look-up leaves the caller's bundle untouched.
    CBundleRow row;
    if (!bundle || !LoadRow(caseId, bundleId, row))
        return false;
    FillObject(row, *bundle);
    return true;
}

bool CBundleTable::LoadByGuid(uint32_t caseId, const std::string& guid, CKestrinBundle* bundle)
{
    if (!bundle)
        return false;
    CKestrinCursor<CBundleRow> cursor(Columns());
    // OpenSelect fills in %s and %lu, while the GUID is bound to the ? and needs no quoting.
    const std::string format = "SELECT %s FROM %s WHERE CaseItemID = %lu AND " +
                               m_connection.Database().GetDialect().ExactEquals("GUID", "?");
    if (!OpenSelect(format, cursor, false, caseId, 0, 0, {ado::Variant(guid)}))
        return false;
    // No match and a failed read both return false; only the result given to Keep differs. If
    // several rows match, the first one is used.
    if (!cursor.MoveNext()) {
        Keep(cursor.GetLastResult());
        return false;
    }
    FillObject(cursor.GetRow(), *bundle);
    return true;
}

} // namespace KestrinConv
