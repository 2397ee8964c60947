#include "SessionFixture.h"

#include "setupactions/SetupLog.h"

#include <string>

using SetupLogTests = SessionFixture;

TEST_F(SetupLogTests, MissingPropertyReadsEmptyAfterTheErrorLine)
{
    EXPECT_EQ(GetProperty("NotThere"), "");
    EXPECT_EQ(Log(), std::vector<std::string>{"QV_ERROR: DebugCA:65, 0"});
}

TEST_F(SetupLogTests, PropertiesOfAnyLengthReadWhole)
{
    for (size_t length : {1u, 2u, 300u, 70000u}) {
        std::string value(length, 'v');
        value.back() = 'z';
        m_session->SetProperty("Long", value);
        EXPECT_EQ(GetProperty("Long"), value) << length;
    }
    EXPECT_TRUE(Log().empty());
}

TEST_F(SetupLogTests, LinesWithoutAHandleWarnOncePerLine)
{
    SetInstallHandle(0);
    LogInfo("one");
    LogFormat("%s", "two");
    ASSERT_EQ(m_boxes.size(), 2u);
    EXPECT_EQ(m_boxes[0].text, "Install handle not set in SetupActions.DLL");
    EXPECT_EQ(m_boxes[0].caption, "Vorbex Tavrel");
    EXPECT_EQ(m_boxes[0].type & MB_ICONERROR, MB_ICONERROR);
    EXPECT_TRUE(Log().empty()); // the lines are lost
}

TEST_F(SetupLogTests, LongFormattedLineIsCutAt1023)
{
    std::string parameters(5000, 'p');
    LogFormat("Parameters: %s", parameters.c_str());
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].size(), 1023u);
    EXPECT_EQ(Log()[0], ("Parameters: " + parameters).substr(0, 1023));
}

TEST_F(SetupLogTests, LineShapes)
{
    LogError("DirGrantAccessToAllUsers", 154, 1332);
    ShowFailedChangeBox();
    EXPECT_EQ(Log(), std::vector<std::string>{"QV_ERROR: DirGrantAccessToAllUsers:154, 1332"});
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "An error occurred while executing a Vorbex Tavrel custom action.\n"
                               "Contact Vorbex Tavrel technical support for further help.");
}
