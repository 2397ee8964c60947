/*
 * Tests three parts of the repository model apart from any database: connection settings,
 * exceptions and the cipher for stored texts. SConnect turns host, server and port into the text a
 * client library expects, by rules that depend on the kind of connection. The throw functions must
 * deliver one exception type with its fields filled in, and the cipher must agree with LPassword
 * and give back what it was given.
 */
#include "repositorydb/model/QvdbCipher.h"
#include "repositorydb/model/QvdbConnect.h"
#include "repositorydb/model/QvdbException.h"

#include <gtest/gtest.h>

#include <functional>

using QVDB::SConnect;

TEST(QvdbConnect, FormattedHost)
{
    // The host field may carry a port after a comma, and the flags decide which parts stay.
    // "db1,5433" with server TALMER and no port loses ",5433" first and then gains "\TALMER",
    // which gives "db1\TALMER". Blanks around the host are cut, and an empty host still takes the
    // server.
    struct Case {
        const char* host;
        const char* server;
        bool withServer, withPort;
        const char* expected;
    } cases[] = {
        {"db1", "", true, true, "db1"},
        {"db1", "TALMER", true, true, "db1\\TALMER"},
        {"db1", "TALMER", false, true, "db1"},
        {"db1,5433", "TALMER", true, true, "db1,5433\\TALMER"},
        {"db1,5433", "TALMER", true, false, "db1\\TALMER"},
        {"db1,5433", "", false, false, "db1"},
        {" db1 ", "", true, true, "db1"},
        {"", "TALMER", true, true, "\\TALMER"},
    };
    for (const Case& c : cases) {
        SConnect connect(SConnect::eConnectSqlServer);
        connect.m_strHost = c.host;
        connect.m_strServer = c.server;
        connect.m_nPort = 1433; // the port field never enters the text
        EXPECT_EQ(connect.GetFormattedHost(c.withServer, c.withPort), c.expected) << c.host << " " << c.server;
    }
}

// A Firebird connection gives the Firebird client's server text: none for a file the embedded
// engine opens, the host, "host/port" for a port other than 3050; the server never enters it.
TEST(QvdbConnect, FirebirdServerText)
{
    // A port written in the host text wins over the port field: "fbhost,4050" with port 3050 gives
    // "fbhost/4050". Port 0 counts as not given, and an empty host stays empty whatever the port.
    struct Case {
        const char* host;
        uint16_t port;
        bool withPort;
        const char* expected;
    } cases[] = {
        {"", 3050, true, ""},
        {"", 4000, true, ""},
        {"fbhost", 3050, true, "fbhost"},
        {"fbhost", 3051, true, "fbhost/3051"},
        {"fbhost", 3051, false, "fbhost"},
        {"fbhost", 0, true, "fbhost"},
        {" fbhost ", 3050, true, "fbhost"},
        {"fbhost,4050", 3050, true, "fbhost/4050"},
        {"fbhost,4050", 3050, false, "fbhost"},
    };
    for (const Case& c : cases) {
        SConnect connect(SConnect::eConnectFirebird);
        connect.m_strHost = c.host;
        connect.m_strServer = "TALMER";
        connect.m_nPort = c.port;
        // Password and server are set so that either one entering the text would break the exact
        // comparison.
        connect.m_Password.SetClearText("pw-secret");
        EXPECT_EQ(connect.GetFormattedHost(true, c.withPort), c.expected) << c.host << " " << c.port;
    }
}

TEST(QvdbConnect, PortDefaultsAndCopyKeepsTheKind)
{
    EXPECT_EQ(SConnect(SConnect::eConnectFirebird).m_nPort, 3050);
    EXPECT_EQ(SConnect(SConnect::eConnectSqlServer).m_nPort, 0);

    SConnect source(SConnect::eConnectFirebird);
    source.m_strHost = "h";
    source.m_strServer = "s";
    source.m_strDBName = "QVRepository";
    source.m_strUserName = "sa";
    source.m_Password = "secret";
    // The target has another kind on purpose: Copy takes over the port 3050 along with the other
    // fields, but the target remains a SQL Server connection.
    SConnect copy(SConnect::eConnectSqlServer);
    copy.Copy(&source);
    EXPECT_EQ(copy.GetConnectType(), SConnect::eConnectSqlServer);
    EXPECT_EQ(copy.m_nPort, 3050);
    EXPECT_EQ(copy.m_strHost, "h");
    EXPECT_EQ(copy.m_strServer, "s");
    EXPECT_EQ(copy.m_strDBName, "QVRepository");
    EXPECT_EQ(copy.m_strUserName, "sa");
    EXPECT_EQ(copy.m_Password.GetClearText(), "secret");
    // A null source leaves the target as it was.
    copy.Copy(nullptr);
    EXPECT_EQ(copy.m_strHost, "h");
}

TEST(QvdbException, ThrowFunctionsCarryTheirFields)
{
    using E = QVDB::Exception;
    // A null info means that the function supplies a text of its own, which must only be
    // non-empty. The last row also shows the argument "ann" formatted into the message.
    struct Case {
        std::function<void()> raise;
        E::EType type;
        int32_t code, native;
        const char* info;
    } cases[] = {
        {[] { QVDB::ThrowUnknownEx("o"); }, E::eUnknown, 0, 0, nullptr},
        {[] { QVDB::ThrowNotImplEx("o"); }, E::eNotImpl, 0, 0, nullptr},
        {[] { QVDB::ThrowMiscEx("o", 19, "Unexpected NULL in UID field"); }, E::eMisc, 19, 0,
         "Unexpected NULL in UID field"},
        {[] { QVDB::ThrowSystemEx("o", 1, 42, "db down"); }, E::eSystem, 1, 42, "db down"},
        {[] { QVDB::ThrowApplEx("o", 16, 0, "too new"); }, E::eAppl, 16, 0, "too new"},
        {[] { QVDB::ThrowQVDBExistsEx("o", "A user with the username '%s' already exists.", "ann"); }, E::eExists, 11,
         0, "A user with the username 'ann' already exists."},
    };
    for (const Case& c : cases) {
        try {
            c.raise();
            // Reached only when the function came back without throwing.
            ADD_FAILURE() << "returned";
        } catch (const QVFC::LException& base) {
            const auto* e = dynamic_cast<const E*>(&base);
            // The handler catches the base class, so the cast is what proves that the exception
            // thrown is the repository's own type.
            ASSERT_NE(e, nullptr);
            E copy = *e; // thrown exceptions are copied
            EXPECT_EQ(copy.Type(), c.type);
            EXPECT_EQ(copy.Origin(), "o");
            EXPECT_EQ(copy.ErrorCode(), c.code);
            EXPECT_EQ(copy.NativeCode(), c.native);
            if (c.info)
                EXPECT_EQ(copy.Info(), c.info);
            else
                EXPECT_FALSE(copy.Info().empty());
            EXPECT_TRUE(copy.Message().empty());
        }
    }
}

TEST(QvdbCipher, EnciphersAsThePasswordStoresAndRoundTrips)
{
    // The lengths lie below, at and above 16 bytes, and the empty text is included, so that
    // padding at the edges is covered.
    for (const char* text : {"", "a", "secret", "O'Brien's answer", "exactly sixteen!", "a much longer value than 16 bytes",
                             "S-1-5-21-1004336348-1177238915-682003330-512"}) {
        const QVFC::LString enciphered = QVDB::db_encrypt(text, 64);
        // The equality with LPassword is a storage rule: a value enciphered by either one must
        // match a value stored by the other.
        EXPECT_EQ(enciphered, QVFC::LPassword(text, false).GetEncoded()) << text;
        EXPECT_EQ(QVDB::db_encrypt(text, 64), enciphered) << "deterministic";
        EXPECT_EQ(QVDB::db_decrypt(enciphered, 64), text);
    }
    EXPECT_NE(QVDB::db_encrypt("a", 64), QVDB::db_encrypt("b", 64));
    EXPECT_EQ(QVDB::db_decrypt("", 64), "");

    // A NUL is part of the text: the text cut there is another password.
    const QVFC::LString withNul("pass\0word", 9);
    // The explicit length 9 counts four letters, the NUL and four more; without it the literal
    // would end at "pass".
    EXPECT_NE(QVDB::db_encrypt(withNul, 64), QVDB::db_encrypt("pass", 64));
    EXPECT_EQ(QVDB::db_decrypt(QVDB::db_encrypt(withNul, 64), 64), withNul);
    EXPECT_EQ(QVFC::LPassword(withNul, false).GetEncoded(), QVDB::db_encrypt(withNul, 64));
}
