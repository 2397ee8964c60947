/*
 * Checks the FileFilter functions against tables of Windows filter strings, in which a caption and
 * a pattern alternate between bars and the pair index counts from 0. ForToolkit turns the patterns
 * into case-blind ones for the toolkit's file dialog. The other three work on the name:
 * WithExtension completes the chosen path, SwitchExtension follows a change of pair, and PlainName
 * keeps the case-blind pattern out of the name shown while choosing.
 */
#include "fileutil/files/FileFilter.h"

#include <gtest/gtest.h>

namespace {

// The second pattern is in capitals so that the tests can tell an extension taken as written
// (".TXT") from one put into lower case.
constexpr const char* kCaseList = "CSV File (*.csv)|*.csv|Text File (*.txt)|*.TXT||";
constexpr const char* kReport = "CSV File (*.csv)|*.csv|HTML File (*.html)|*.html|All Files (*.*)|*.*||";

// Only letters become bracket pairs: in "*.qv2" q and v turn into [qQ][vV], while the star, the
// dot and the 2 stay. Captions are copied unchanged and the closing bars are dropped, as the
// toolkit's form does not end with them.
TEST(FileFilter, ToolkitFilterMatchesBothCases)
{
    const struct {
        const char* filter;
        const char* expected;
    } cases[] = {
        {"CSV File (*.csv)|*.csv||", "CSV File (*.csv)|*.[cC][sS][vV]"},
        {kCaseList, "CSV File (*.csv)|*.[cC][sS][vV]|Text File (*.txt)|*.[tT][xX][tT]"},
        {"Images|*.tif;*.PNG", "Images|*.[tT][iI][fF];*.[pP][nN][gG]"},
        {"All Files (*.*)|*.*", "All Files (*.*)|*.*"},
        {"Case 2 (*.qv2)|*.qv2", "Case 2 (*.qv2)|*.[qQ][vV]2"},
        {"", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.expected, FileFilter::ForToolkit(row.filter)) << row.filter;
}

TEST(FileFilter, NewFilesTakeTheChosenPairsExtensionAsWritten)
{
    // Index 2 of kReport is "*.*" and index 7 lies past its three pairs; both lead to the
    // fallback, which may come with or without its dot: "html" and ".xml" give ".html" and ".xml".
    // An empty path stays empty instead of becoming a bare extension.
    const struct {
        const char* path;
        const char* filter;
        int index;
        const char* fallback;
        const char* expected;
    } cases[] = {
        {"/d/users", "CSV File (*.csv)|*.csv||", 0, "CSV", "/d/users.csv"},
        {"/d/cases", kCaseList, 1, "", "/d/cases.TXT"},
        {"/d/cases", kCaseList, 0, "", "/d/cases.csv"},
        // What the person typed stays.
        {"/d/users.CSV", "CSV File (*.csv)|*.csv||", 0, "", "/d/users.CSV"},
        {"/d/notes.txt", kCaseList, 0, "", "/d/notes.txt"},
        // The toolkit's own addition of the case-blind pattern is replaced.
        {"/d/users.[cC][sS][vV]", "CSV File (*.csv)|*.csv||", 0, "", "/d/users.csv"},
        {"/d/report.[hH][tT][mM][lL]", kReport, 2, "html", "/d/report.html"},
        // "*.*" has no extension of its own: the fallback, else nothing.
        {"/d/report", kReport, 2, "html", "/d/report.html"},
        {"/d/report", kReport, 2, "", "/d/report"},
        {"/d/report", kReport, 7, ".xml", "/d/report.xml"},
        {"", kReport, 0, "csv", ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.expected, FileFilter::WithExtension(row.path, row.filter, row.index, row.fallback)) << row.path;
}

TEST(FileFilter, ChoosingAnotherPairSwitchesTheExtension)
{
    // The comparison ignores case, so ".HTML" stays when the HTML pair is chosen. The "*.*" pair
    // at index 2 has no extension to switch to and leaves the name alone.
    const struct {
        const char* path;
        int index;
        const char* expected;
    } cases[] = {
        {"Audit Report 2026-12-29.html", 0, "Audit Report 2026-12-29.csv"},
        {"Audit Report 2026-12-29.csv", 1, "Audit Report 2026-12-29.html"},
        {"Audit Report 2026-12-29.HTML", 1, "Audit Report 2026-12-29.HTML"},
        {"Audit Report", 0, "Audit Report.csv"},
        {"Audit Report.html", 2, "Audit Report.html"},
        {"", 0, ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.expected, FileFilter::SwitchExtension(row.path, kReport, row.index)) << row.path;
}

// While choosing, the name shows a plain extension where the toolkit put the pattern's.
TEST(FileFilter, TheShownNameNeverCarriesThePattern)
{
    // Only a bracketed ending counts as the toolkit's: "report.*" and the dot in "Roe v. Acme"
    // stay. Unlike WithExtension, a name without an extension gets none here, so the text does not
    // change while the person is still typing.
    const struct {
        const char* name;
        const char* filter;
        int index;
        const char* expected;
    } cases[] = {
        {"Roe v Acme.[qQ][vV][sS]", "Secure Case (*.qvs)|*.qvs", 0, "Roe v Acme.qvs"},
        {"cases.[tT][xX][tT]", kCaseList, 1, "cases.TXT"},
        // A pair without an extension of its own: the pattern goes.
        {"report.*", kReport, 2, "report.*"},
        {"report.[xX][mM][lL]", kReport, 2, "report"},
        // What the person or the program gave stays.
        {"Roe v Acme", "Secure Case (*.qvs)|*.qvs", 0, "Roe v Acme"},
        {"Roe v. Acme", "Secure Case (*.qvs)|*.qvs", 0, "Roe v. Acme"},
        {"users.CSV", "CSV File (*.csv)|*.csv||", 0, "users.CSV"},
        {"", "Secure Case (*.qvs)|*.qvs", 0, ""},
    };
    for (const auto& row : cases)
        EXPECT_EQ(row.expected, FileFilter::PlainName(row.name, row.filter, row.index)) << row.name;
}

} // namespace
