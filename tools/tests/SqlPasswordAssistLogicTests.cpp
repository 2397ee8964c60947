// SqlPasswordAssist's logic: the checks in their order, the composed registration texts, the
// composed text's life, the files it saves, and what the password readers make of a saved file
// once it is imported into the registry store.
#include "tools/CSqlPasswordAssistLogic.h"

#include "CorvantisDB/schema/CPasswordManagement.h"
#include "fileutil/tests/support/ScriptedUIServices.h"
#include "platform/registry/RegImportCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using Logic = CSqlPasswordAssistLogic;

namespace {

// Drives the password assistant's logic without a window: a test sets kind, server, user and
// password, calls Calculate to compose the registry text and, where files matter, Save to write
// it. The fixture gives every test its own temporary home folder and scripted UI services that
// answer message boxes and record them. Expected cipher texts come from the password writers
// themselves, and the last test goes full circle by importing saved files and reading the
// credentials back.
class SqlPasswordAssist : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tavrel-spa-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it needs the string's own writable buffer, and
        // the final name is known only after the call.
        ASSERT_TRUE(::mkdtemp(pattern.data()));
        m_dir = pattern;
        ::setenv("TAVREL_HOME", m_dir.c_str(), 1);
    }
    void TearDown() override
    {
        ::unsetenv("TAVREL_HOME");
        std::filesystem::remove_all(m_dir);
    }
    // Kind 0 uses the SQL Server writer and any other value the RAS writer. The byte-exact
    // comparisons rely on EncryptText giving the same result each time for the same clear text.
    static std::string Enciphered(int kind, const std::string& clear)
    {
        std::string out;
        if (kind == 0)
            EXPECT_TRUE(qv_password_management_writer::CSqlServerPasswordWriter().EncryptText(clear, out));
        else
            EXPECT_TRUE(qv_password_management_writer::CRASServerPasswordWriter().EncryptText(clear, out));
        return out;
    }
    // Binary mode keeps the "\r\n" pairs as they are on disk, so they can be compared with the
    // composed text.
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // gethostname may leave a cut name without a closing NUL. The array starts as zeros, so a last
    // byte that is still zero proves that the name fits in 15 characters; anything longer gives an
    // empty string, which the caller takes as a reason to skip.
    static std::string HostName()
    {
        char name[16] = {};
        return gethostname(name, sizeof name) == 0 && name[sizeof name - 1] == 0 ? std::string(name) : std::string();
    }
    std::string m_dir;
    uitest::CScriptedUIServices m_ui;
};

TEST_F(SqlPasswordAssist, ChecksInOrderWithMessageAndFocus)
{
    // Going down the SQL Server rows, each fills in one thing more than the row before, so the
    // next check in the order is the one that fires. "db1" alone fails because an instance is
    // wanted after a backslash. The last row is complete, but its server name holds a letter
    // (bytes C4 80) that is refused with the code page message.
    struct Case {
        Logic::EKind kind;
        const char *server, *user, *password;
        const char* message;
        Logic::EBox focus;
    } cases[] = {
        {Logic::eSqlServer, "", "", "", Logic::kNeedInstance, Logic::eServerBox},
        {Logic::eSqlServer, "db1", "", "", Logic::kInstanceFormats, Logic::eServerBox},
        {Logic::eSqlServer, "db1\\INST", "", "", Logic::kNeedUserName, Logic::eUserBox},
        {Logic::eSqlServer, "db1\\INST", "sa", "", Logic::kNeedPassword, Logic::ePasswordBox},
        {Logic::eRas, "", "", "", Logic::kNeedRasUrl, Logic::eServerBox},
        {Logic::eRas, "https://ras.example.com/x", "", "", Logic::kNeedUserName, Logic::eUserBox},
        {Logic::eSqlServer, "h\xC4\x80st\\INST", "sa", "pw", Logic::kCodePageFault, Logic::eServerBox},
    };
    for (const auto& c : cases) {
        Logic logic;
        logic.SetKind(c.kind);
        logic.SetServer(c.server);
        logic.SetUserName(c.user);
        // Only the SQL Server kind takes a typed password; the RAS kind shows a fixed notice in
        // that box.
        if (c.kind == Logic::eSqlServer)
            logic.SetPassword(c.password);
        // Recorded calls pile up in the shared fixture, so they are cleared for the count below to
        // cover this one Calculate.
        m_ui.ClearCalls();
        EXPECT_FALSE(logic.Calculate()) << c.message;
        const auto boxes = m_ui.CallsOf("MessageBox");
        ASSERT_EQ(boxes.size(), 1u) << c.message;
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(logic.FocusBox(), c.focus);
        // A failed check must leave nothing behind that could be saved.
        EXPECT_EQ(logic.GetComposedText(), "");
        EXPECT_FALSE(logic.IsSaveEnabled());
    }
}

TEST_F(SqlPasswordAssist, ComposedTextsByteExact)
{
    const std::string user0 = Enciphered(0, "sa"), pass0 = Enciphered(0, "S3cret!"), user1 = Enciphered(1, "ras-user");
    // The value names are built from the server text: the backslash in "db1\INST" becomes "_",
    // giving db1_INST_User and db1_INST_Password. In a URL both slashes after the colon are
    // replaced as well, hence "https:__". The text ends right after the last closing quote, with
    // no line end.
    struct Case {
        Logic::EKind kind;
        bool localMachine;
        const char* server;
        std::string expected;
    } cases[] = {
        {Logic::eSqlServer, false, "db1\\INST",
         "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_CURRENT_USER\\SOFTWARE\\Quorvane\\Talmer Quorvane\\SSLoginInfo]\r\n"
         "\"db1_INST_User\"=\"" + user0 + "\"\r\n\"db1_INST_Password\"=\"" + pass0 + "\""},
        {Logic::eSqlServer, true, "db1\\INST",
         "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvane\\Talmer Quorvane\\SSLoginInfo]\r\n"
         "\"db1_INST_User\"=\"" + user0 + "\"\r\n\"db1_INST_Password\"=\"" + pass0 + "\""},
        // A URL is lower-cased and loses a trailing "/"; every "/" becomes "_"; no password line.
        {Logic::eRas, false, "HTTPS://Ras.Example.com/TavrelRAS/",
         "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_CURRENT_USER\\SOFTWARE\\Quorvane\\Talmer Quorvane\\RASLoginInfo]\r\n"
         "\"https:__ras.example.com_tavrelras_User\"=\"" + user1 + "\""},
        {Logic::eRas, true, "https://ras.example.com/r",
         "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Quorvane\\Talmer Quorvane\\RASLoginInfo]\r\n"
         "\"https:__ras.example.com_r_User\"=\"" + user1 + "\""},
        // A double quote in the name is escaped, so it cannot end the value name early.
        {Logic::eSqlServer, false, "d\"b\\I",
         "Windows Registry Editor Version 5.00\r\n\r\n"
         "[HKEY_CURRENT_USER\\SOFTWARE\\Quorvane\\Talmer Quorvane\\SSLoginInfo]\r\n"
         "\"d\\\"b_I_User\"=\"" + user0 + "\"\r\n\"d\\\"b_I_Password\"=\"" + pass0 + "\""},
    };
    for (const auto& c : cases) {
        Logic logic;
        logic.SetKind(c.kind);
        logic.SetLocalMachine(c.localMachine);
        logic.SetServer(c.server);
        // These names have to match the clear texts enciphered at the top of the test, or the
        // expected cipher texts would not fit.
        logic.SetUserName(c.kind == Logic::eSqlServer ? "sa" : "ras-user");
        if (c.kind == Logic::eSqlServer)
            logic.SetPassword("S3cret!");
        ASSERT_TRUE(logic.Calculate()) << c.server;
        EXPECT_EQ(logic.GetComposedText(), c.expected);
        EXPECT_TRUE(logic.IsSaveEnabled());
        // The boxes keep what was typed.
        EXPECT_EQ(logic.GetServer(), c.server);
    }
    // Nothing clears the recorded calls in this test, so the check covers every case of the loop.
    EXPECT_TRUE(m_ui.CallsOf("MessageBox").empty());
}

TEST_F(SqlPasswordAssist, LocalHostBecomesTheComputersName)
{
    const std::string host = HostName();
    if (host.empty())
        GTEST_SKIP() << "no computer name of at most 15 characters";
    // The aliases are recognised in any letter case and replaced by the computer's name, while the
    // instance after the backslash is kept.
    for (const char* alias : {"localhost", "LocalHost", "127.0.0.1", "."}) {
        Logic logic;
        logic.SetServer(std::string(alias) + "\\TALMERREPOSITORY");
        logic.SetUserName("sa");
        logic.SetPassword("pw");
        ASSERT_TRUE(logic.Calculate());
        // The opening quote is part of the search, so the computer's name must stand at the very
        // start of the value name.
        EXPECT_NE(logic.GetComposedText().find("\"" + host + "_TALMERREPOSITORY_User\""), std::string::npos) << alias;
        EXPECT_NE(logic.GetComposedText().find("\"" + host + "_TALMERREPOSITORY_Password\""), std::string::npos);
    }
}

TEST_F(SqlPasswordAssist, ComposedTextClearedByEditsAndKindKeptByRoot)
{
    Logic logic;
    // Sets all four inputs again, because each round of the loop below leaves one of them changed.
    // The ASSERT inside leaves only the lambda, not the test.
    auto compose = [&] {
        logic.SetKind(Logic::eSqlServer);
        logic.SetServer("db1\\INST");
        logic.SetUserName("sa");
        logic.SetPassword("pw");
        ASSERT_TRUE(logic.Calculate());
    };
    for (int edit = 0; edit < 5; ++edit) {
        compose();
        switch (edit) {
        case 0: logic.SetServer("db2\\INST"); break;
        case 1: logic.SetUserName("sb"); break;
        case 2: logic.SetPassword("px"); break;
        case 3: logic.SetKind(Logic::eRas); break;
        // Choosing the kind that is already set counts as an edit too and clears the text.
        case 4: logic.SetKind(Logic::eSqlServer); break;
        }
        EXPECT_EQ(logic.GetComposedText(), "") << edit;
        EXPECT_FALSE(logic.IsSaveEnabled()) << edit;
    }
    compose();
    // Changing the root is the exception: the composed text stays, can still be saved and names
    // the old root, since no new Calculate has run.
    logic.SetLocalMachine(true);
    EXPECT_NE(logic.GetComposedText().find("[HKEY_CURRENT_USER\\"), std::string::npos);
    EXPECT_TRUE(logic.IsSaveEnabled());

    // The RAS password box shows the fixed-password notice, read-only, and no password is asked.
    logic.SetKind(Logic::eRas);
    EXPECT_EQ(logic.GetPassword(), Logic::kRasFixedPassword);
    EXPECT_TRUE(logic.IsPasswordReadOnly());
    EXPECT_FALSE(logic.IsPasswordHidden());
    EXPECT_STREQ(logic.GetServerCaption(), Logic::kRasCaption);
    logic.SetKind(Logic::eSqlServer);
    // Going back to SQL Server leaves the box empty: neither the notice nor the "pw" typed earlier
    // returns.
    EXPECT_EQ(logic.GetPassword(), "");
    EXPECT_STREQ(logic.GetServerCaption(), Logic::kSqlServerCaption);
}

TEST_F(SqlPasswordAssist, SecondFileNameAndText)
{
    // The "-64" goes before the extension, which starts at the last dot of the file name. In
    // "/tmp/a.b/login" the only dot belongs to the folder, so the suffix goes at the end.
    struct Case {
        const char *path, *second;
    } cases[] = {
        {"/tmp/login.reg", "/tmp/login-64.reg"},
        {"/tmp/login", "/tmp/login-64"},
        {"/tmp/a.b/login", "/tmp/a.b/login-64"},
        {"/tmp/x.y.reg", "/tmp/x.y-64.reg"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Logic::SecondFileName(c.path), c.second);
    // The replacement works on plain text, so it also reaches the SOFTWARE inside the value name,
    // not only the one in the key.
    EXPECT_EQ(Logic::SecondFileText("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Q]\r\n\"SOFTWARE_x_User\"=\"v\""),
              "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\Q]\r\n\"SOFTWARE\\Wow6432Node_x_User\"=\"v\"");
}

TEST_F(SqlPasswordAssist, SavesFilesAndAsksForTheSecondOnlyForLocalMachine)
{
    for (bool localMachine : {false, true}) {
        // Answer 6 accepts the second file and 7 declines it. Both are tried for the current user
        // as well, where the question must not appear at all.
        for (int answer : {6, 7}) {
            Logic logic;
            logic.SetServer("db1\\INST");
            logic.SetUserName("sa");
            logic.SetPassword("pw");
            logic.SetLocalMachine(localMachine);
            ASSERT_TRUE(logic.Calculate());
            const std::string path = m_dir + "/out" + std::to_string(localMachine) + std::to_string(answer) + ".reg";
            // A file already at the chosen path shows that Save replaces the content instead of
            // adding to it.
            std::ofstream(path) << "old content that is replaced";
            m_ui.ClearCalls();
            m_ui.ScriptMessageBoxAnswers({answer});
            // The callback plays the file dialog: it fills in the path and returns true for a
            // choice made.
            logic.Save([&](std::string& chosen) {
                chosen = path;
                return true;
            });
            EXPECT_EQ(Read(path), logic.GetComposedText());
            const auto asked = m_ui.CallsOf("MessageBox");
            const std::string second = Logic::SecondFileName(path);
            // The last message says where the files went.
            ASSERT_FALSE(asked.empty());
            EXPECT_EQ(asked.back().flags, 0x40u);
            // For the current user the closing message is the only one, and no second file may
            // appear.
            if (!localMachine) {
                ASSERT_EQ(asked.size(), 1u);
                EXPECT_EQ(asked[0].text, "The registration file was saved as:\r\n" + path);
                EXPECT_FALSE(std::filesystem::exists(second));
                continue;
            }
            ASSERT_EQ(asked.size(), 2u);
            EXPECT_EQ(asked[0].text, Logic::kAsk64BitFile);
            EXPECT_EQ(asked[0].flags, 0x24u);
            if (answer == 6) {
                // The second file must be the first one's text passed through SecondFileText, and
                // the closing message then lists both paths.
                EXPECT_EQ(Read(second), Logic::SecondFileText(logic.GetComposedText()));
                EXPECT_EQ(asked[1].text, "The registration files were saved as:\r\n" + path + "\r\n" + second);
            } else {
                EXPECT_FALSE(std::filesystem::exists(second));
                EXPECT_EQ(asked[1].text, "The registration file was saved as:\r\n" + path);
            }
        }
    }

    Logic empty;
    m_ui.ClearCalls();
    bool asked = false;
    // With nothing composed, Save must complain before it asks for a file name; the callback would
    // set the flag if it were called.
    empty.Save([&](std::string&) { return asked = true; });
    EXPECT_FALSE(asked);
    ASSERT_EQ(m_ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(m_ui.CallsOf("MessageBox")[0].text, Logic::kNothingToSave);

    Logic blocked;
    blocked.SetServer("db1\\INST");
    blocked.SetUserName("sa");
    blocked.SetPassword("pw");
    ASSERT_TRUE(blocked.Calculate());
    m_ui.ClearCalls();
    blocked.Save([&](std::string& chosen) {
        // The folder does not exist, so the file cannot be opened. The single message must be the
        // write error, with no success message after it.
        chosen = m_dir + "/no-such-folder/x.reg";
        return true;
    });
    ASSERT_EQ(m_ui.CallsOf("MessageBox").size(), 1u);
    EXPECT_EQ(m_ui.CallsOf("MessageBox")[0].text, Logic::kCannotWrite);
}

TEST_F(SqlPasswordAssist, SavedFileImportedGivesTheReadersTheTypedCredentials)
{
    struct Case {
        Logic::EKind kind;
        bool localMachine;
    } cases[] = {{Logic::eSqlServer, false}, {Logic::eSqlServer, true}, {Logic::eRas, false}, {Logic::eRas, true}};
    int n = 0;
    for (const auto& c : cases) {
        // The running number gives every case its own server, so that a value imported in an
        // earlier round cannot satisfy a later one. The first SQL Server name is
        // "db0,5432\MSSQLSERVER".
        const std::string server = c.kind == Logic::eSqlServer ? "db" + std::to_string(n) + ",5432\\MSSQLSERVER"
                                                                : "https://ras" + std::to_string(n) + ".example.com/r/";
        Logic logic;
        logic.SetKind(c.kind);
        logic.SetLocalMachine(c.localMachine);
        logic.SetServer(server);
        // Letters outside ASCII here and in the password show that the text survives enciphering,
        // the file, the import and deciphering.
        logic.SetUserName("caf\xC3\xA9-user");
        if (c.kind == Logic::eSqlServer)
            logic.SetPassword("pa\xC3\x9F word");
        ASSERT_TRUE(logic.Calculate());
        const std::string path = m_dir + "/import" + std::to_string(n++) + ".reg";
        // Declines the second file in the local machine rounds, so the readers have to manage with
        // the first one.
        m_ui.ScriptMessageBoxAnswers({7});
        logic.Save([&](std::string& chosen) {
            chosen = path;
            return true;
        });
        std::ostringstream out, err;
        ASSERT_EQ(RunRegImport({path}, out, err), 0) << err.str();
        if (c.kind == Logic::eSqlServer) {
            CSqlServerPasswordReader reader;
            // The reader is asked for the part before the backslash, "db0,5432" in the first
            // round, and must still find the entry that was typed with the instance.
            const std::string host = server.substr(0, server.find('\\'));
            EXPECT_EQ(reader.GetLoginName(host), "caf\xC3\xA9-user");
            EXPECT_EQ(reader.GetPassword(host), "pa\xC3\x9F word");
        } else {
            CRASServerPasswordReader reader;
            // The reader gets the URL as typed, with the trailing "/" that the saved value name
            // lacks. Only the login name is compared, since no password is written for this kind.
            EXPECT_EQ(reader.GetLoginName(server), "caf\xC3\xA9-user");
        }
    }
}

} // namespace
