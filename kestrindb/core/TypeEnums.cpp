#include "kestrindb/core/TypeEnums.h"

#include "platform/devkitcx/CCXLogger.h"

#include <cstdio>
#include <initializer_list>

namespace {

using DataType = CKestrinDataTypes::DataType;

struct SPair {
    int from, to;
};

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

std::string Printed(const char* format, int a, int b = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

constexpr const char* kNames[] = {"None",
                                  "All Annotations Report",
                                  "Quick Marks Report",
                                  "Issues Report",
                                  "Full Text Report",
                                  "Case Report",
                                  "Pellavo Update Report",
                                  "Full Text Search Report",
                                  "AutoTag Report",
                                  "Key Fact Case Report",
                                  "Transcript Summary Report",
                                  "Character Report",
                                  "Case Timeline Report",
                                  "Key Facts Report",
                                  "Character Case Report",
                                  "Designations List Report"};

constexpr SPair kFromTVR[] = {{0, 0}, {1, 1}, {2, 3}, {3, 13}, {4, 11}, {5, 4}, {6, 5}};
constexpr SPair kToTVR[] = {{0, 0}, {1, 1}, {3, 2}, {4, 5}, {5, 6}, {7, 5}, {9, 3}, {11, 4}, {13, 3}, {14, 4}};
constexpr SPair kDataToNav[] = {{0, 1}, {12, 2}, {19, 3}, {20, 4}, {21, 5}, {22, 7}, {16, 8}, {36, 9}};
constexpr SPair kDocToNav[] = {{1, 1},  {11, 1}, {13, 1}, {19, 1}, {27, 1}, {2, 2},  {5, 2},  {14, 2}, {15, 2},
                               {20, 2}, {28, 2}, {4, 3},  {6, 3},  {16, 3}, {21, 3}, {29, 3}, {3, 4},  {7, 4},
                               {17, 4}, {22, 4}, {10, 5}, {18, 5}, {23, 5}, {31, 5}, {30, 6}, {9, 7},  {24, 7},
                               {8, 8},  {12, 9}, {25, 10}, {32, 13}};

// The document kinds per navigation kind 1 to 9 of one row of reports.
struct SDocRow {
    std::initializer_list<int> reports;
    std::initializer_list<int> kinds[9];
};
const SDocRow kDocRows[] = {
    {{1, 2, 3}, {{13}, {15, 14}, {16}, {17}, {18}, {30}, {}, {}, {}}},
    {{4, 7, 8}, {{1, 11}, {2, 5}, {6, 4}, {7, 3}, {10}, {}, {}, {8}, {12}}},
    {{5}, {{19}, {20}, {21}, {22}, {23}, {}, {24}, {}, {}}},
    {{11}, {{27}, {28}, {29}, {}, {}, {30}, {9}, {}, {}}},
    {{13}, {{}, {}, {}, {}, {10}, {}, {}, {}, {}}},
};

} // namespace

const char* ESmartReportType::ToString(EReportType type)
{
    if (type >= 0 && type < static_cast<int>(std::size(kNames)))
        return kNames[type];
    CXLOG_REPORT(CXLOG_ERROR, Printed("ESmartReportType::ToString does not support value %d", type));
    return "";
}

EReportType ESmartReportType::FromTVRReportType(ETVRReportType type)
{
    int out = 0;
    if (Find(kFromTVR, type, out))
        return static_cast<EReportType>(out);
    CXLOG_REPORT(CXLOG_ERROR, "TVR Report type cannot be converted to Kestrin report type: " + std::to_string(type));
    return eNoReport;
}

ETVRReportType ESmartReportType::ToTVRReportType(EReportType type)
{
    int out = 0;
    if (Find(kToTVR, type, out))
        return static_cast<ETVRReportType>(out);
    CXLOG_REPORT(CXLOG_ERROR, std::string("Kestrin report type cannot be converted to TVR report type: ") + ToString(type));
    return static_cast<ETVRReportType>(0);
}

ENavReportType ToNavReportType(DataType type)
{
    int out = 0;
    if (Find(kDataToNav, type, out))
        return static_cast<ENavReportType>(out);
    CXLOG_REPORT(CXLOG_ERROR, Printed("eDataType(%d) to ENavReportType is not supported", type));
    return eNavNone;
}

DataType NavReportTypeToDataType(ENavReportType type)
{
    for (const SPair& p : kDataToNav)
        if (p.to == type)
            return static_cast<DataType>(p.from);
    CXLOG_REPORT(CXLOG_ERROR, Printed("ENavReportType(%d) to eDataType is not supported", type));
    return static_cast<DataType>(static_cast<int>(type));
}

ENavReportType DocTypeToNavReportType(EDocType type)
{
    int out = 0;
    if (Find(kDocToNav, type, out))
        return static_cast<ENavReportType>(out);
    CXLOG_REPORT(CXLOG_ERROR, Printed("EDocType(%d) to ENavReportType is not supported", type));
    return eNavNone;
}

bool ToDocTypes(EReportType report, ENavReportType nav, std::vector<EDocType>& out)
{
    if (report == eTranscriptSummaryReport || report == eDesignationsListReport) {
        out.push_back(static_cast<EDocType>(1));
        out.push_back(static_cast<EDocType>(report == eTranscriptSummaryReport ? 25 : 32));
        return true;
    }
    if (nav >= 1 && nav <= 9)
        for (const SDocRow& row : kDocRows)
            for (int r : row.reports)
                if (r == report && row.kinds[nav - 1].size() > 0) {
                    for (int kind : row.kinds[nav - 1])
                        out.push_back(static_cast<EDocType>(kind));
                    return true;
                }
    CXLOG_REPORT(CXLOG_ERROR, Printed("EReportType(%d) and NavType(%d) To EDocType is not supported", report, nav));
    return false;
}

bool ToDocTypes(EReportType report, DataType type, std::vector<EDocType>& out)
{
    return ToDocTypes(report, ToNavReportType(type), out);
}

DataType MainContentTypeToDataType(ETVRContentType type)
{
    int out = 0;
    constexpr SPair kMain[] = {{3, 0}, {4, 12}, {5, 19}, {6, 20}};
    return Find(kMain, type, out) ? static_cast<DataType>(out) : CKestrinDataTypes::eNoDataType;
}

ETVRContentType DataTypeToMainContentType(DataType type)
{
    int out = 16;
    constexpr SPair kMain[] = {{0, 3}, {12, 4}, {19, 5}, {20, 6}};
    Find(kMain, type, out);
    return static_cast<ETVRContentType>(out);
}

EDocType MainContentTypeToDocType(ETVRContentType type)
{
    int out = 0;
    constexpr SPair kMain[] = {{3, 0}, {4, 2}, {5, 6}, {6, 7}};
    Find(kMain, type, out);
    return static_cast<EDocType>(out);
}
