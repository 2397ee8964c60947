/*
 * Checks the logic behind two import dialogs without opening a window. The query test runs a table
 * of page numbers and flag sets through a fresh CImportQueryLogic for each row; the progress test
 * drives one CImportProgressLogic through a sequence in which later checks depend on earlier
 * calls.
 */
#include "transcripts/textimport/CBaseTXPreParser.h"
#include "transcripts/textimport/CImportDialogLogic.h"

#include <gtest/gtest.h>

TEST(ImportQueryLogic, HeadingButtonsAndAnswers)
{
    // Last pages 0 and -1 both give the first-page heading. The last row has no default button,
    // yet focus still goes to Ignore.
    struct Case {
        int lastPage;
        uint32_t flags;
        const char* heading;
        const char* second;
        CImportQueryLogic::Button defaultButton;
        CImportQueryLogic::Button focus;
        int secondAnswer;
    } cases[] = {
        {0, 0x22, "On the first page:", "&Discard Page", CImportQueryLogic::Ignore, CImportQueryLogic::Ignore, 2},
        {-1, 0x12, "On the first page:", "&Discard Page", CImportQueryLogic::Second, CImportQueryLogic::Second, 2},
        {12, PQ_OVERRIDE | PQ_DEFAULT_OVERRIDE, "On the page immediately after the page numbered 12:", "&Override",
         CImportQueryLogic::Second, CImportQueryLogic::Second, 4},
        {3, PQ_OVERRIDE | PQ_DEFAULT_IGNORE, "On the page immediately after the page numbered 3:", "&Override",
         CImportQueryLogic::Ignore, CImportQueryLogic::Ignore, 4},
        {3, 0x02, "On the page immediately after the page numbered 3:", "&Discard Page", CImportQueryLogic::None,
         CImportQueryLogic::Ignore, 2},
    };
    for (const auto& c : cases) {
        CImportQueryLogic q(c.lastPage, "Page number 5 found when 3 was expected.", c.flags);
        EXPECT_EQ(q.Heading(), c.heading);
        EXPECT_EQ(q.Message(), "Page number 5 found when 3 was expected.");
        EXPECT_EQ(q.SecondLabel(), c.second);
        // The flags are printed in decimal on failure to tell the rows apart: 0x22 shows as 34.
        EXPECT_EQ(q.DefaultButton(), c.defaultButton) << c.flags;
        EXPECT_EQ(q.FocusButton(), c.focus) << c.flags;
        // Starts at a value that no button answers with, so the check after OnIgnore proves that
        // it was written.
        int answer = 0;
        EXPECT_EQ(q.OnIgnore(answer), 1);
        EXPECT_EQ(answer, 1);
        // The return value is 2 in all rows; discard and override differ in the answer, 2 against
        // 4.
        EXPECT_EQ(q.OnSecond(answer), 2); // also Escape and closing
        EXPECT_EQ(answer, c.secondAnswer);
        EXPECT_EQ(q.OnCancelImport(), 3);
    }
}

TEST(ImportProgressLogic, TextsRangeAndCancel)
{
    CImportProgressLogic p;
    p.SetFile("/cases/smith.txt", 1, 25);
    EXPECT_EQ(p.StartingPage(), "1");
    EXPECT_EQ(p.LinesPerPage(), "25");
    EXPECT_TRUE(p.Update(1, 1, 1, 0, 0, 5000));
    EXPECT_TRUE(p.Update(7, 12, 6, 1, 2500, 9999)); // the range is fixed by the first call
    // The second call passed 9999 as its total, but 5000 from the first call stands.
    EXPECT_EQ(p.Range(), 5000u);
    EXPECT_EQ(p.Position(), 2500u);
    EXPECT_EQ(p.Current().page, "7");
    EXPECT_EQ(p.Current().line, "12");
    EXPECT_EQ(p.Current().pagesFound, "6");
    EXPECT_EQ(p.Current().withoutNumbers, "1");
    p.Cancel();
    // Cancelling shows up as a false result from the next Update, even though that call carries
    // ordinary progress.
    EXPECT_FALSE(p.Update(8, 1, 7, 1, 3000, 5000));
}
