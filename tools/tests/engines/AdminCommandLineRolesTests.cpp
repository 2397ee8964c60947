// The user type and privilege switches resolved against every engine's repository: the role of
// the user type, the External User default, the privileges' permission entries and the power
// editor warning.
#include "qvadmin/tests/support/AdminRepositoryFixture.h"
#include "tools/commandline/CAdminCommandLine.h"

#include <sstream>

namespace {

class AdminCommandLineRoles : public admintest::SeededRepositoryTest {
protected:
    struct SResolved {
        int role = -1;
        std::vector<std::string> entries; // "scope/permission name state"
        std::string out;
        std::string error;
    };
    SResolved Resolve(const std::vector<std::string>& args)
    {
        CAdminCommandLine line;
        std::ostringstream out;
        line.SetOutput(&out);
        line.ParseCommandLine(args);
        line.SetFactories(m_pBuilder);
        SResolved r;
        std::vector<QVDB::SPermissionEntry> entries;
        try {
            r.role = line.GetUserTypeAndPrivileges(entries);
        } catch (const CString& text) {
            r.error = text.GetString();
        }
        for (const auto& e : entries)
            r.entries.push_back(e.m_strServiceId + "/" + e.m_strPermissionId + " " + e.m_strName + " " +
                                std::to_string(e.m_nState));
        r.out = out.str();
        return r;
    }
};

TEST_P(AdminCommandLineRoles, UserTypeNamesTheRole)
{
    struct Case {
        const char* type;
        const char* role;
    } cases[] = {
        {"", "External User"},           {"ReaderUser", "Reader User"}, {"casemanager", "Case Manager"},
        {"POWERUSER", "Power User"},     {"editoruser", "Editor User"}, {"AuthorUser", "Author User"},
        {"ExternalUser", "External User"},
    };
    for (const auto& c : cases) {
        const SResolved r = Resolve({std::string("/USERTYPE:") + c.type});
        EXPECT_EQ(r.error, "") << c.type;
        EXPECT_EQ(r.role, RoleNumber(c.role)) << c.type;
        EXPECT_TRUE(r.entries.empty());
    }
    for (const char* wrong : {"Reader User", "Reader", "Nobody"}) {
        const SResolved r = Resolve({std::string("/USERTYPE:") + wrong});
        EXPECT_EQ(r.error, std::string("Unknown user type: ") + wrong +
                               "\nValid types are:\nExternalUser\nReaderUser\nAuthorUser\nEditorUser\nPowerUser\n"
                               "CaseManager\n");
    }
    BuilderExec("DELETE FROM QVBUSINESSUSERROLE WHERE BUR_RLUID = " + std::to_string(RoleNumber("External User")));
    BuilderExec("DELETE FROM QVROLEPERMISSION WHERE RP_RLUID = " + std::to_string(RoleNumber("External User")));
    BuilderExec("DELETE FROM QVROLE WHERE RL_NAME = 'External User'");
    EXPECT_EQ(Resolve({}).error, "Failed to determine user type!");
}

TEST_P(AdminCommandLineRoles, PrivilegesAndThePowerEditorWarning)
{
    const std::string warning =
        "WARNING: Specified role does not permit application of 'Power Editor' permission. Ignoring "
        "/POWEREDITORPRIV switch.\n";
    // A role without TM/AOM: the warning once, the other privileges still applied.
    SResolved r = Resolve({"/USERTYPE:ReaderUser", "/POWEREDITORPRIV", "/ADMINPRIV", "/REPLICATEPRIV"});
    EXPECT_EQ(r.out, warning);
    EXPECT_EQ(r.entries, (std::vector<std::string>{"TM/ADM Administrative Privileges 3", "TM/CXR Replicate Case 3"}));
    EXPECT_EQ(m_sink->Texts().back().find("WARNING: Specified role does not permit"), 0u);

    // A role that permits it: the power editor entry and the six entries on others' items.
    r = Resolve({"/USERTYPE:EditorUser", "/POWEREDITORPRIV"});
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.entries, (std::vector<std::string>{
                             "TM/PED Power Editor 3", "TM/AOD Delete Annotations (others) 2",
                             "TM/AOM Modify Annotations (others) 2", "TM/HOD Delete Attachments (others) 2",
                             "TM/HOM Modify Attachments (others) 2", "TM/IOD Delete Issue Marks (others) 2",
                             "TM/QOD Delete Quick Marks (others) 2"}));

    // Without a user type the External User role decides, which does not permit it.
    r = Resolve({"/POWEREDITORPRIV"});
    EXPECT_EQ(r.out, warning);
    EXPECT_TRUE(r.entries.empty());
}

TAVREL_ENGINE_SUITE(AdminCommandLineRoles);

} // namespace
