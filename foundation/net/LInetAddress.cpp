/*
 * Turns text into IPv4 addresses, pairs an address with a port in the form the socket calls take,
 * and formats both back into text. Addresses and ports are stored in network order, and
 * NumberToText supplies the decimal parts of the printed form.
 */
#include "foundation/net/LInetAddress.h"

#include "foundation/net/LSocketException.h"
#include "platform/win/WinSock.h"

#include <cstring>
#include <vector>

namespace QVFC {

LInetAddress::LInetAddress(const char* text)
{
    in_addr_t value = Win::inet_addr(text);
    if (value != INADDR_NONE) {
        m_address.s_addr = value;
        return;
    }
    std::vector<in_addr> addresses;
    if (!Win::GetHostAddresses(text, addresses) || addresses.empty())
        throw LSocketException("Error obtaining ip address : ");
    m_address = addresses.front();
}

LInetAddress::LInetAddress(const LSocketAddress& address) : LInetAddress(address.GetAddress()) {}

LSocketAddress::LSocketAddress()
{
    // The padding must be zero as well, because operator== compares all 16 bytes.
    std::memset(&m_address, 0, sizeof m_address);
    m_address.sin_family = AF_INET;
}

LSocketAddress::LSocketAddress(const LInetAddress& address, unsigned short port) : LSocketAddress()
{
    m_address.sin_port = htons(port);
    m_address.sin_addr = address.Get();
}

bool LSocketAddress::operator==(const LSocketAddress& other) const
{
    return std::memcmp(&m_address, &other.m_address, sizeof m_address) == 0;
}

LString LSocketAddress::ToString() const
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&m_address.sin_addr);
    LString text;
    // Room for the longest number needed here, port 65535, and its terminating zero.
    char buffer[6];
    for (int i = 0; i < 4; ++i) {
        if (i)
            text += ".";
        text += NumberToText(buffer, sizeof buffer, bytes[i], 10);
    }
    if (GetPort() != 0) {
        text += ":";
        text += NumberToText(buffer, sizeof buffer, GetPort(), 10);
    }
    return text;
}

// Fills the buffer from its end, so the result seldom starts at buffer itself: use the returned
// pointer. For -42 and capacity 6 the zero goes to index 5, then '2', '4' and '-' to 4, 3 and 2,
// and buffer + 2 is returned. With capacity 3, 1234 becomes "34".
char* NumberToText(char* buffer, int capacity, long value, int radix)
{
    if (!buffer || capacity < 1)
        return buffer;
    char* p = buffer + capacity - 1;
    *p = '\0';
    if (radix < 2 || radix > 36)
        radix = 10;
    bool negative = radix == 10 && value < 0;
    // Negating in unsigned arithmetic also works for the smallest long, whose positive value does
    // not fit a long.
    unsigned long rest = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    // The body runs at least once, so that 0 gives "0".
    do {
        if (p == buffer)
            return p; // no room left: the leading digits are dropped
        unsigned digit = static_cast<unsigned>(rest % static_cast<unsigned>(radix));
        *--p = static_cast<char>(digit < 10 ? '0' + digit : 'A' + digit - 10);
        rest /= static_cast<unsigned>(radix);
    } while (rest != 0);
    if (negative && p != buffer)
        *--p = '-';
    return p;
}

} // namespace QVFC
