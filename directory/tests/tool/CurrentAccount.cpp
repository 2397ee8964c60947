// Prints the account this process runs as, in the form the ldap fixture puts it into the test
// directory: the account name, a tab, and the account's security identifier (as the token of
// the running process gives it) in base 64. The fixture's directory then has a person account
// that the automatic logins of the tests find. Exit code 1 when either cannot be read.
#include "platform/win/WinSecurity.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Base64(const std::vector<uint8_t>& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = (uint32_t{bytes[i]} << 16) | (i + 1 < bytes.size() ? uint32_t{bytes[i + 1]} << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t{bytes[i + 2]} : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kAlphabet[n & 63] : '=';
    }
    return out;
}

} // namespace

int main()
{
    const passwd* account = ::getpwuid(::geteuid());
    const std::vector<uint8_t> sid = Win::GetTokenUserSid();
    if (!account || !account->pw_name || !*account->pw_name || sid.empty())
        return 1;
    std::printf("%s\t%s\n", account->pw_name, Base64(sid).c_str());
    return 0;
}
