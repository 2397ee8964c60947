#include "SessionFixture.h"

#include "setupactions/CLicenseGate.h"
#include "setupactions/SetupActions.h"

namespace {

struct FakeProbe : IEulaWindowProbe {
    bool dialog = true;
    bool richEdit = true;
    long lines = 0;
    long first = 0;
    std::string askedTitle;
    int searches = 0;
    bool FindDialog(const std::string& title) override
    {
        ++searches;
        askedTitle = title;
        return dialog;
    }
    bool FindRichEdit() override { return richEdit; }
    long LineCount() override { return lines; }
    long FirstVisibleLine() override { return first; }
};

} // namespace

using LicenseGateTests = SessionFixture;

TEST_F(LicenseGateTests, GateOpensOnlyWhenTheLastLineIsInView)
{
    struct Case {
        long lines, first;
        const char* visible;
        std::optional<std::string> viewed;
    } cases[] = {
        {120, 100, "20", "1"},
        {120, 99, "20", std::nullopt},
        {120, 21, nullptr, "1"},        // 99 lines assumed: 99 of 99 remain
        {120, 20, nullptr, std::nullopt}, // 100 remain
    };
    for (const auto& c : cases) {
        m_session->Prime("LicenseViewed", "");
        m_session->Prime("EulaDialogTitle", "Licence Agreement");
        m_session->Prime("NumVisibleEulaLines", c.visible ? c.visible : "");
        FakeProbe probe;
        probe.lines = c.lines;
        probe.first = c.first;
        EXPECT_EQ(CLicenseGate(probe).Check(), 0u);
        EXPECT_EQ(probe.askedTitle, "Licence Agreement");
        EXPECT_EQ(m_session->Property("LicenseViewed"), c.viewed) << c.lines << " " << c.first;
        EXPECT_EQ(Logged("QV_ERROR: Installer property 'NumVisibleEulaLines' not found. Add this property to "
                         "your setup project and set it to the number of visible lines in the EULA control."),
                  c.visible == nullptr);
    }
}

TEST_F(LicenseGateTests, AlreadyViewedSearchesNothing)
{
    m_session->Prime("LicenseViewed", "1");
    FakeProbe probe;
    EXPECT_EQ(CLicenseGate(probe).Check(), 0u);
    EXPECT_EQ(probe.searches, 0);
    EXPECT_TRUE(Log().empty());
}

TEST_F(LicenseGateTests, AnotherControlClassOpensTheGate)
{
    m_session->Prime("EulaDialogTitle", "Licence Agreement");
    FakeProbe probe;
    probe.richEdit = false;
    EXPECT_EQ(CLicenseGate(probe).Check(), 0u);
    EXPECT_EQ(Log(), std::vector<std::string>{"QV_ERROR: Failed to find EULA rich edit control."});
    EXPECT_EQ(m_session->Property("LicenseViewed"), "1");
}

TEST_F(LicenseGateTests, OnLinuxNoDialogIsFoundAndTheGateOpens)
{
    EXPECT_EQ(CheckLicenseViewed(Handle()), 0u);
    EXPECT_EQ(Log(), (std::vector<std::string>{
                         "QV_ERROR: Installer property 'EulaDialogTitle' not found. Add this property to your "
                         "setup project and set it to the window title of the EULA dialog.",
                         "QV_ERROR: Failed to find EULA dialog window."}));
    EXPECT_EQ(m_session->Property("LicenseViewed"), "1");
}
