/*
 * Converts between the numberings that stand for a kind of case content: schema table ids, the
 * content view's kinds, the word index's kinds, folder names and display names. Each conversion is
 * a linear search through a small constant table, and opposite directions have tables of their own
 * because the mappings are not mirror images. An input without an answer gives a failure value,
 * and that is logged as an error except for folder names. Nothing here keeps state, so the calls
 * need no order.
 */
#include "kestrindb/core/KestrinDataTypes.h"

#include "platform/devkitcx/CCXLogger.h"

#include <cstdio>
#include <iterator>

namespace {

using DataType = CKestrinDataTypes::DataType;

// The search stops at the first match, so a second row with the same left value would never be
// reached.
struct SPair {
    int from, to;
};

// Table id -> data type.
constexpr SPair kTableToType[] = {
    {0, 0},   {1, 2},   {2, 16},  {3, 17},  {4, 3},   {5, 4},   {6, 18},  {7, 12},  {8, 20},  {9, 19},
    {10, 21}, {12, 51}, {14, 22}, {19, 24}, {21, 25}, {23, 26}, {25, 30}, {26, 32}, {27, 27}, {28, 34},
    {29, 33}, {31, 28}, {32, 29}, {35, 39}, {37, 35}, {38, 36}, {39, 38}, {40, 37}, {47, 40}, {48, 41},
    {52, 46}, {53, 47}, {54, 49}, {55, 50}, {56, 48}, {58, 53},
};
// Data type -> table id, for the types with a table of their own.
constexpr SPair kTypeToTable[] = {
    {0, 0},   {2, 1},   {3, 4},   {4, 5},   {12, 7},  {16, 2},  {17, 3},  {18, 6},  {19, 9},  {20, 8},  {21, 10},
    {22, 14}, {24, 19}, {25, 21}, {26, 23}, {27, 27}, {28, 31}, {29, 32}, {30, 25}, {32, 26}, {33, 29}, {34, 28},
    {35, 37}, {36, 38}, {37, 40}, {38, 39}, {39, 35}, {40, 47}, {41, 48}, {46, 52}, {47, 53}, {48, 56},
};
// Content kind 17 gives type 3 with no way back, and type 43 gives content kind 18 with no way
// back. The pair of -1 and 55 lets "none" pass in both directions without an error in the log.
constexpr SPair kContentToType[] = {{3, 0}, {4, 12}, {5, 19}, {6, 20}, {7, 21}, {8, 22}, {10, 16}, {17, 3}, {-1, 55}};
constexpr SPair kTypeToContent[] = {{0, 3}, {12, 4}, {19, 5}, {20, 6}, {21, 7}, {22, 8}, {16, 10}, {43, 18}, {55, -1}};

struct SName {
    int type;
    const char* name;
};
// A type without a row here, such as 2, 18 or 55, is shown as "data" and logged.
constexpr SName kNames[] = {
    {0, "Transcript"},        {3, "Data Group"},         {5, "Report"},
    {6, "Search Result"},     {12, "Document"},          {16, "Annotation"},
    {17, "Issue"},            {19, "Pleading"},          {20, "Research"},
    {21, "Key Fact"},         {22, "Character"},         {26, "Auto Tag"},
    {27, "Transcript Summary"}, {30, "Outline"},         {32, "Outline Reference"},
    {33, "Smart Tag"},        {34, "Character Alias"},   {35, "Item"},
    {36, "Doc-Level Note"},   {37, "Date"},              {38, "Doc-Level Issue"},
    {39, "Annotation Video"}, {40, "TalmerDossane Reference"}, {41, "OCR Settings"},
    {43, "Designation"},      {44, "Designation Type"},  {45, "Designation Video"},
    {46, "Custom Property"},  {49, "Custom Property Entry"}, {54, "STREAM"},
};

// On a miss the output keeps the value the caller gave it; ToKestrinDataType relies on this for
// its default.
template <size_t N>
bool Find(const SPair (&table)[N], int from, int& to)
{
    for (const SPair& p : table)
        if (p.from == from) {
            to = p.to;
            return true;
        }
    return false;
}

} // namespace

namespace ESmartKestrinDataTypes {

DataType FromTableId(int tableId)
{
    int type = 0;
    if (Find(kTableToType, tableId, type))
        return static_cast<DataType>(type);
    CXLOG_REPORT(CXLOG_ERROR, "Table ID cannot be converted to kestrin data type: " + std::to_string(tableId));
    return CKestrinDataTypes::eNoDataType;
}

// Not the full inverse of FromTableId: table 12 gives type 51, but type 51 has no row in
// kTypeToTable and gives -1. Table id 0 is a valid answer, so callers must test for -1 and not for
// zero.
int ToTableId(DataType type)
{
    int table = -1;
    if (Find(kTypeToTable, type, table))
        return table;
    CXLOG_REPORT(CXLOG_ERROR, std::string("Kestrin data type cannot be converted to table ID: ") + ToString(type));
    return -1;
}

DataType FromTVRContentType(ETVRContentType type)
{
    int out = 0;
    if (Find(kContentToType, type, out))
        return static_cast<DataType>(out);
    CXLOG_REPORT(CXLOG_ERROR, "TVR Content type cannot be converted to Kestrin data type: " + std::to_string(type));
    return CKestrinDataTypes::eNoDataType;
}

ETVRContentType ToTVRContentType(DataType type)
{
    int out = 0;
    if (Find(kTypeToContent, type, out))
        return static_cast<ETVRContentType>(out);
    CXLOG_REPORT(CXLOG_ERROR, std::string("Kestrin data type cannot be converted to TVR content type: ") + ToString(type));
    return static_cast<ETVRContentType>(-1);
}

const char* ToString(DataType type)
{
    for (const SName& n : kNames)
        if (n.type == type)
            return n.name;
    CXLOG_REPORT(CXLOG_ERROR, "ESmartKestrinDataTypes::ToString does not support value " + std::to_string(type));
    return "data";
}

} // namespace ESmartKestrinDataTypes

// The comparison is exact, case included, and a miss is not logged: "exhibits" quietly gives 55.
DataType FromFolderName(const CString& name)
{
    static const struct {
        const char* folder;
        DataType type;
    } kFolders[] = {{"Exhibits", CKestrinDataTypes::eDocument},
                    {"Transcripts", CKestrinDataTypes::eTranscript},
                    {"Research", CKestrinDataTypes::eResearch},
                    {"Pleadings", CKestrinDataTypes::ePleading}};
    for (const auto& f : kFolders)
        if (name.str() == f.folder)
            return f.type;
    return CKestrinDataTypes::eNoDataType;
}

// Outside 0 to 32 the output is left untouched, so it may be read only after a true result.
bool ToKestrinDataType(EDocType type, DataType& out)
{
    const int kind = type;
    if (kind < 0 || kind > 32) {
        // The longest int has 11 characters, which makes the text 58 characters and a terminator:
        // 64 bytes hold it.
        char text[64];
        std::snprintf(text, sizeof text, "eDocType(%d) to KestrinDataType is not supported.", kind);
        CXLOG_REPORT(CXLOG_ERROR, text);
        return false;
    }
    static const SPair kKinds[] = {
        {0, 55},  {5, 12},  {14, 12}, {15, 12}, {20, 12}, {28, 12}, {3, 20},  {7, 20},  {17, 20}, {22, 20},
        {4, 19},  {6, 19},  {16, 19}, {21, 19}, {29, 19}, {8, 16},  {9, 22},  {24, 22}, {10, 21}, {18, 21},
        {23, 21}, {30, 21}, {31, 21}, {12, 36},
    };
    // Kinds within the range but not in the table, such as 1, 2 or 32, count as transcripts
    // because Find leaves this value alone.
    int mapped = CKestrinDataTypes::eTranscript;
    Find(kKinds, kind, mapped);
    out = static_cast<DataType>(mapped);
    return true;
}

// Kind 0 maps to 55 and succeeds, so it gives 55 here; -1 means a kind outside 0 to 32.
int ToKestrinDataType(EDocType type)
{
    DataType out = CKestrinDataTypes::eNoDataType;
    return ToKestrinDataType(type, out) ? static_cast<int>(out) : -1;
}
