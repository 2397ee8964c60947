#pragma once
// A UDP socket over IPv4, owned: closed when the object goes.
#include <cstdint>
#include <string>
#include <vector>

#include <netinet/in.h>

namespace slp {

class UdpSocket {
public:
    UdpSocket() = default;
    ~UdpSocket();
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool Open();
    bool Bind(const sockaddr_in& address);
    bool SetMulticastTtl(int ttl);
    bool SendTo(const std::vector<uint8_t>& data, const sockaddr_in& to);
    // 1 with a datagram, 0 when none came within the time, -1 on failure.
    int ReceiveFrom(std::vector<uint8_t>& data, sockaddr_in& from, int milliseconds);
    bool LocalAddress(sockaddr_in& address) const;

private:
    int m_fd = -1;
};

// A dotted address or a host name with its first IPv4 address; false when it has none.
bool ResolveIPv4(const std::string& host, in_addr& address);
std::string AddressText(const in_addr& address);

} // namespace slp
