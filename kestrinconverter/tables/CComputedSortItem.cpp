#include "kestrinconverter/tables/CComputedSortItem.h"

#include "CorvantisDB/schema/CDbDialect.h"
#include "kestrinconverter/tables/CKestrinQueryDatabase.h"

namespace KestrinConv {

namespace {

enum { kTranscripts = 1, kAnnotations = 5, kSearchGroups = 8, kGroupMembers = 9, kDocuments = 13 };

enum class Form {
    Sum,         // ((a) + (b)): two numbers, of which the row's other table holds 0
    Plus,        // (a + b): two numbers, of which the row's other table holds 0
    Join,        // (a + b): two texts, of which one is empty
    Column,      // (a): a cached column that sorts in place of the stored one
    Blocks,      // ( a \ n ): ids in blocks of n
    TwoFlagBits, // ((a \ n) mod 2 + a mod 2): bit n and bit 0 of a flag word, counted
};

struct SColumn {
    int32_t table;
    const char* name;
};

struct SExpression {
    int32_t recordSetTable;
    SColumn sorted;
    Form form;
    SColumn first;
    SColumn second; // unused by Column, Blocks and TwoFlagBits
    int number;     // the divisor of Blocks and TwoFlagBits
};

const SExpression kExpressions[] = {
    {kAnnotations, {kAnnotations, "PubExhibitID"}, Form::Sum, {kTranscripts, "TxTypeSort"}, {kDocuments, "ExType"}, 0},
    {kAnnotations, {kTranscripts, "szDescription"}, Form::Join, {kTranscripts, "szDescription"}, {kDocuments, "FullTitle"}, 0},
    {kAnnotations, {kAnnotations, "Attachment"}, Form::Column, {kAnnotations, "HasAttachmentCache"}, {}, 0},
    {kAnnotations, {kAnnotations, "Comments"}, Form::Column, {kAnnotations, "CommentSortCache"}, {}, 0},
    {kGroupMembers, {kDocuments, "PubExhibitName"}, Form::Sum, {kTranscripts, "TxTypeSort"}, {kDocuments, "ExType"}, 0},
    {kGroupMembers, {kTranscripts, "szDescription"}, Form::Join, {kTranscripts, "szDescription"}, {kDocuments, "FullTitle"}, 0},
    {kGroupMembers, {kTranscripts, "dwDate"}, Form::Plus, {kTranscripts, "dwDate"}, {kDocuments, "Date"}, 0},
    {kSearchGroups, {kSearchGroups, "CaseItemID"}, Form::Blocks, {kSearchGroups, "SearchGroupItemID"}, {}, 20},
    {kDocuments, {kDocuments, "BeginBatesStr"}, Form::Join, {kDocuments, "BeginBatesStr"}, {kDocuments, "EndBatesStr"}, 0},
    {kTranscripts, {kTranscripts, "dwFlags"}, Form::TwoFlagBits, {kTranscripts, "dwFlags"}, {}, 16},
};

} // namespace

std::string CComputedSortItem::GetText(const CKestrinQueryDatabase& db) const
{
    const std::string column = db.GetFieldName(TableId, FieldId);
    for (const SExpression& e : kExpressions) {
        if (e.recordSetTable != RecordSetTable || e.sorted.table != TableId || column != e.sorted.name)
            continue;
        const CDbDialect& d = db.GetDialect();
        const std::string a = db.GetTableAlias(e.first.table) + "." + e.first.name;
        const std::string b = e.second.name ? db.GetTableAlias(e.second.table) + "." + e.second.name : std::string();
        const std::string n = std::to_string(e.number);
        std::string text;
        switch (e.form) {
        case Form::Sum:
            text = "((" + a + ") + (" + b + "))";
            break;
        case Form::Plus:
            text = "(" + a + " + " + b + ")";
            break;
        case Form::Join:
            text = "(" + d.Concatenate(a, b) + ")";
            break;
        case Form::Column:
            text = "(" + a + ")";
            break;
        case Form::Blocks:
            text = "( " + d.IntegerDivide(a, n) + " )";
            break;
        case Form::TwoFlagBits:
            text = "(" + d.Modulo("(" + d.IntegerDivide(a, n) + ")", "2") + " + " + d.Modulo(a, "2") + ")";
            break;
        }
        return Ascending ? text : text + " DESC ";
    }
    return CQuerySortItem::GetText(db);
}

} // namespace KestrinConv
