/*
 * Wraps one IPv4 datagram descriptor and turns system-call results into plain return values, with
 * two helpers that convert between host text and addresses. Open has to succeed before the other
 * socket calls, since they pass m_fd straight to the system. The destructor closes the descriptor.
 */
#include "platform/slp/SlpUdp.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace slp {

UdpSocket::~UdpSocket()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool UdpSocket::Open()
{
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    return m_fd >= 0;
}

bool UdpSocket::Bind(const sockaddr_in& address)
{
    return ::bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

bool UdpSocket::SetMulticastTtl(int ttl)
{
    // Clamped before the cast to one byte, so 300 becomes 255 instead of wrapping to 44.
    unsigned char value = static_cast<unsigned char>(ttl < 0 ? 0 : ttl > 255 ? 255 : ttl);
    return ::setsockopt(m_fd, IPPROTO_IP, IP_MULTICAST_TTL, &value, sizeof value) == 0;
}

bool UdpSocket::SendTo(const std::vector<uint8_t>& data, const sockaddr_in& to)
{
    ssize_t sent = ::sendto(m_fd, data.data(), data.size(), MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    return sent == static_cast<ssize_t>(data.size());
}

int UdpSocket::ReceiveFrom(std::vector<uint8_t>& data, sockaddr_in& from, int milliseconds)
{
    pollfd entry{m_fd, POLLIN, 0};
    // A negative time would make poll wait without end, so it becomes an immediate check.
    int ready = ::poll(&entry, 1, milliseconds < 0 ? 0 : milliseconds);
    if (ready < 0)
        return -1;
    if (ready == 0)
        return 0;
    // Large enough for the biggest IPv4 datagram, then cut to the bytes received. An empty
    // datagram still returns 1, with data empty.
    data.resize(65535);
    socklen_t size = sizeof from;
    ssize_t count = ::recvfrom(m_fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr*>(&from), &size);
    if (count < 0)
        return -1;
    data.resize(static_cast<size_t>(count));
    return 1;
}

bool UdpSocket::LocalAddress(sockaddr_in& address) const
{
    socklen_t size = sizeof address;
    return ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&address), &size) == 0;
}

bool ResolveIPv4(const std::string& host, in_addr& address)
{
    // Dotted text is converted directly, so the resolver is asked only for names.
    if (::inet_pton(AF_INET, host.c_str(), &address) == 1)
        return true;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found)
        return false;
    address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr;
    ::freeaddrinfo(found);
    return true;
}

std::string AddressText(const in_addr& address)
{
    char text[INET_ADDRSTRLEN] = {0};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

} // namespace slp
