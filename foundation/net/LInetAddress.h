#pragma once
// IPv4 addresses and socket addresses.
#include "foundation/text/LString.h"

#include <cstdint>

#include <netinet/in.h>

namespace QVFC {

class LSocketAddress;

// One IPv4 address, 4 bytes in network order.
class LInetAddress {
public:
    LInetAddress() = default;
    // A dotted address, or else a host name looked up; throws LSocketException "Error
    // obtaining ip address : " when the name has no address.
    explicit LInetAddress(const char* text);
    // The address as a 32-bit value in network order (as in_addr keeps it).
    explicit LInetAddress(uint32_t networkOrder) { m_address.s_addr = networkOrder; }
    explicit LInetAddress(const LSocketAddress& address);

    const in_addr& Get() const { return m_address; }
    uint32_t GetValue() const { return m_address.s_addr; }
    bool operator==(const LInetAddress& other) const { return m_address.s_addr == other.m_address.s_addr; }

private:
    in_addr m_address{};
};

// The 16-byte IPv4 socket address: family, port in network order, address, 8 zero bytes.
class LSocketAddress {
public:
    LSocketAddress();
    LSocketAddress(const LInetAddress& address, unsigned short port);
    explicit LSocketAddress(const sockaddr_in& address) : m_address(address) {}

    unsigned short GetPort() const { return ntohs(m_address.sin_port); }
    LInetAddress GetAddress() const { return LInetAddress(m_address.sin_addr.s_addr); }
    // The dotted address, then ":" and the port unless the port is 0.
    LString ToString() const;

    const sockaddr* Data() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    sockaddr* Data() { return reinterpret_cast<sockaddr*>(&m_address); }
    static constexpr int Size() { return sizeof(sockaddr_in); }
    bool operator==(const LSocketAddress& other) const;

private:
    sockaddr_in m_address;
};
static_assert(sizeof(sockaddr_in) == 16);

// The value right-aligned in the caller's buffer (capacity counts the terminating zero),
// digits 0-9 then A-Z; a leading "-" for negative values in radix 10. When the buffer is too
// small the leading digits are dropped. Returns the first character.
char* NumberToText(char* buffer, int capacity, long value, int radix);

} // namespace QVFC
