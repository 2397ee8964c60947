#include "foundation/crypto/CBlowfishClient.h"
#include "foundation/crypto/LBlowfish.h"
#include "foundation/settings/LPassword.h"
#include "platform/registry/WinReg.h"
#include "platform/registry/tests/TempHome.h"
#include "platform/win/WinRandom.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

using namespace QVFC;

namespace {
// Published Blowfish vectors: key, clear block, enciphered block, big-endian hexadecimal.
struct Vector {
    const char* key;
    const char* clear;
    const char* cipher;
};
const Vector kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "59C68245EB05282B"},
};

std::string Bytes(const char* hex)
{
    std::string out;
    for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
        out += static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16));
    return out;
}

// The published blocks are big-endian halves; the system's cipher reads them little-endian.
std::string SwapHalves(std::string block)
{
    std::swap(block[0], block[3]);
    std::swap(block[1], block[2]);
    std::swap(block[4], block[7]);
    std::swap(block[5], block[6]);
    return block;
}

uint32_t Word(const std::string& b, size_t at)
{
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 | uint32_t(uint8_t(b[at + 2])) << 8 |
           uint8_t(b[at + 3]);
}
} // namespace

TEST(LBlowfish, PublishedVectorsWithLittleEndianHalves)
{
    for (const auto& v : kVectors) {
        std::string key = Bytes(v.key);
        LBlowfish cipher(key.data(), 8);
        std::string block = SwapHalves(Bytes(v.clear));
        cipher.Encrypt(block.data(), 8);
        EXPECT_EQ(block, SwapHalves(Bytes(v.cipher))) << v.key;
        cipher.Decrypt(block.data(), 8);
        EXPECT_EQ(block, SwapHalves(Bytes(v.clear))) << v.key;
    }
    // Whole blocks only: the tail of 4 bytes stays as it is; a copy ciphers alike.
    std::string key = Bytes(kVectors[4].key);
    LBlowfish cipher(key.data(), 8);
    std::string twelve = SwapHalves(Bytes(kVectors[4].cipher)) + "tail";
    LBlowfish copy(cipher);
    copy.Decrypt(twelve.data(), 12);
    EXPECT_EQ(twelve, SwapHalves(Bytes(kVectors[4].clear)) + "tail");

    const unsigned char digits[] = "123456789";
    EXPECT_EQ(LBlowfish::Crc16(digits, 9), 0x6E90);
}

// A fixed key's schedule is made once and handed out again: each key, asked twice and in
// turn with keys that share its first bytes, ciphers as a cipher made from it afresh.
TEST(LBlowfish, FixedKeysCipherAsTheirOwnSchedule)
{
    std::vector<std::string> keys;
    for (const auto& v : kVectors)
        keys.push_back(Bytes(v.key));
    keys.push_back(keys[4].substr(0, 5));
    keys.push_back(keys[4].substr(0, 6));
    for (int round = 0; round < 2; ++round)
        for (const std::string& key : keys) {
            const LBlowfish fresh(key.data(), static_cast<int>(key.size()));
            const LBlowfish kept = LBlowfish::ForFixedKey(key.data(), static_cast<int>(key.size()));
            std::string a = "sixteen bytes!!!", b = a;
            fresh.Encrypt(a.data(), 16);
            kept.Encrypt(b.data(), 16);
            EXPECT_EQ(a, b) << round << " " << key.size();
        }
}

TEST(CBlowfishClient, PublishedVectorsWithBigEndianWords)
{
    for (const auto& v : kVectors) {
        // The key text stops at its first zero byte; only keys without one fit this form.
        std::string key = Bytes(v.key);
        if (key.find('\0') != std::string::npos)
            continue;
        CBlowfishClient client;
        client.Initialize(key.c_str());
        std::string clear = Bytes(v.clear), cipher = Bytes(v.cipher);
        uint32_t l = Word(clear, 0), r = Word(clear, 4);
        client.Encrypt(l, r);
        EXPECT_EQ(l, Word(cipher, 0)) << v.key;
        EXPECT_EQ(r, Word(cipher, 4)) << v.key;
        client.Decrypt(l, r);
        EXPECT_EQ(l, Word(clear, 0));
        EXPECT_EQ(r, Word(clear, 4));
    }
    // An empty key schedules like the all-zero key.
    InitGlobalBlowfish("");
    uint32_t l = 0, r = 0;
    EncryptGlobal(l, r);
    EXPECT_EQ(l, 0x4EF99745u);
    EXPECT_EQ(r, 0x6198DD78u);
    DecryptGlobal(l, r);
    EXPECT_EQ(l, 0u);
    EXPECT_EQ(r, 0u);
}

TEST(LPassword, LengthsTrimmingAndKeys)
{
    struct Case {
        std::string clear;
        size_t encodedLength;
    } cases[] = {{"", 24}, {std::string(16, 'a'), 24}, {std::string(17, 'b'), 32},
                 {std::string(24, 'c'), 32}, {std::string(25, 'd'), 44}, {std::string(32, 'e'), 44}};
    for (const auto& c : cases) {
        LPassword p(c.clear, false);
        EXPECT_EQ(p.GetEncoded().size(), c.encodedLength) << c.clear;
        EXPECT_EQ(p.GetClearText(), c.clear);
        EXPECT_EQ(LPassword(p.GetEncoded(), true).GetClearText(), c.clear);
    }
    LPassword empty("", false);
    EXPECT_EQ(empty.GetEncoded().substr(22), "==");
    EXPECT_EQ(LPassword().GetClearText(), "");
    EXPECT_EQ(LPassword("  secret ", false).GetClearText(), "secret");
    EXPECT_EQ(LPassword(static_cast<const char*>(nullptr), false).GetEncoded(), "");

    LPassword own;
    own.SetKey("other key", 9);
    own = "secret";
    LPassword builtIn("secret", false);
    EXPECT_FALSE(own == builtIn);
    LPassword copied(own);
    EXPECT_EQ(copied.GetClearText(), "secret");
    LPassword assigned;
    assigned = own; // takes the text, keeps its own (built-in) cipher
    EXPECT_EQ(assigned.GetEncoded(), own.GetEncoded());
    EXPECT_NE(assigned.GetClearText(), "secret");
    own.SetKey(nullptr, 4);
    EXPECT_EQ(own.GetEncoded(), "");
    own = "secret";
    EXPECT_TRUE(own == builtIn);

    LPassword spaced(" " + builtIn.GetEncoded() + "\t", true);
    EXPECT_TRUE(spaced == builtIn);
    LPassword garbage("QUJD!!!", true); // deciphers whatever its decodable prefix yields
    EXPECT_NO_THROW(garbage.GetClearText());
}

TEST(LPassword, Padding)
{
    LString text = "abcde";
    EXPECT_EQ(PadPasswordText(text), 0);
    ASSERT_EQ(text.size(), 20u);
    EXPECT_EQ(text.substr(0, 5), "abcde");
    EXPECT_EQ(text[5], '\x01');
    for (size_t i = 6; i < 20; ++i) {
        EXPECT_GE(text[i], '!');
        EXPECT_LE(text[i], '}');
    }
    LString again = text;
    EXPECT_EQ(PadPasswordText(again), 0);
    EXPECT_EQ(again, text);
    StripPasswordPadding(again);
    EXPECT_EQ(again, "abcde");

    LString nineteen(19, 'x'), twenty(20, 'y');
    EXPECT_EQ(PadPasswordText(nineteen), 2);
    EXPECT_EQ(nineteen, std::string(19, 'x') + "\x01");
    EXPECT_EQ(PadPasswordText(twenty), 1);
    EXPECT_EQ(twenty, std::string(20, 'y'));

    LPassword p("pw", false);
    EXPECT_EQ(p.AddPadding(), 0);
    EXPECT_EQ(p.GetClearText().size(), 20u);
    p.RemovePadding();
    EXPECT_EQ(p.GetClearText(), "pw");
}

TEST(LPassword, PaddingFailsCleanlyWhenTheRandomSourceDoes)
{
    RandomSourceOverride broken([](void*, size_t, unsigned) -> ssize_t {
        errno = EIO;
        return -1;
    });
    LString text = "abcde";
    EXPECT_EQ(PadPasswordText(text), -1);
    EXPECT_EQ(text, "abcde");
    LPassword p("pw", false);
    EXPECT_EQ(p.AddPadding(), -1);
    EXPECT_EQ(p.GetClearText(), "pw");
    LString nineteen(19, 'x'); // needs no random characters
    EXPECT_EQ(PadPasswordText(nineteen), 2);
}

TEST(LPassword, InstallationSettingsOverrideTheBuiltInSecrets)
{
    TempHome home;
    EXPECT_EQ(DirectoryDefaultPassword(), "QMPlinthy");
    LString defaultKey = LPassword::BuiltInKey();
    EXPECT_EQ(defaultKey.size(), 8u);

    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Quorvane\\Talmer Quorvane\\Security", 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char pw[] = "Other1";
    RegSetValueExA(key, "DirectoryDefaultPassword", 0, REG_SZ, reinterpret_cast<const BYTE*>(pw), sizeof pw);
    const BYTE newKey[] = {1, 2, 3, 4, 5};
    RegSetValueExA(key, "PasswordKey", 0, REG_BINARY, newKey, sizeof newKey);
    EXPECT_EQ(DirectoryDefaultPassword(), "Other1");
    EXPECT_EQ(LPassword::BuiltInKey(), LString("\x01\x02\x03\x04\x05", 5));
    RegSetValueExA(key, "PasswordKey", 0, REG_BINARY, nullptr, 0); // empty: the default holds
    EXPECT_EQ(LPassword::BuiltInKey(), defaultKey);
    RegCloseKey(key);
}
