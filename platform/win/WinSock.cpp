/*
 * Puts Winsock-style calls over Linux sockets and turns errno into Winsock codes. Most wrappers
 * make one system call; on a negative result Checked or Fail translates errno at once into
 * t_wsaError, which is kept per thread, and SOCKET_ERROR or INVALID_SOCKET goes back to the
 * caller. A success leaves the earlier code in place, so WSAGetLastError is worth reading only
 * after a failure or when SelectSocket reports an error. connect, setsockopt, SelectSocket and
 * GetHostAddresses do more than translate, because Winsock's answers there differ from the POSIX
 * ones.
 */
#include "platform/win/WinSock.h"

#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <unistd.h>

namespace Win {

namespace {
thread_local int t_wsaError = 0;

// Must run straight after the failed system call: another library call in between could overwrite
// errno.
int Fail()
{
    t_wsaError = WsaErrorFromErrno(errno);
    return SOCKET_ERROR;
}

template <typename T>
T Checked(T result)
{
    if (result < 0)
        return static_cast<T>(Fail());
    return result;
}
} // namespace

int WSAGetLastError() { return t_wsaError; }
void WSASetLastError(int code) { t_wsaError = code; }

int WsaErrorFromErrno(int err)
{
    switch (err) {
    case 0: return 0;
    case EINTR: return WSAEINTR;
    // Winsock reports a closed handle as "not a socket", so EBADF gives WSAENOTSOCK and not
    // WSAEBADF.
    case EBADF: return WSAENOTSOCK;
    case EACCES: case EPERM: return WSAEACCES;
    case EFAULT: return WSAEFAULT;
    case EINVAL: return WSAEINVAL;
    case EMFILE: case ENFILE: return WSAEMFILE;
    // EWOULDBLOCK is the same number on Linux; a second case label for it would not compile.
    case EAGAIN: return WSAEWOULDBLOCK;
    case EINPROGRESS: return WSAEINPROGRESS;
    case EALREADY: return WSAEALREADY;
    case ENOTSOCK: return WSAENOTSOCK;
    case EDESTADDRREQ: return WSAEDESTADDRREQ;
    case EMSGSIZE: return WSAEMSGSIZE;
    case EPROTOTYPE: return WSAEPROTOTYPE;
    case ENOPROTOOPT: return WSAENOPROTOOPT;
    case EPROTONOSUPPORT: return WSAEPROTONOSUPPORT;
    case ESOCKTNOSUPPORT: return WSAESOCKTNOSUPPORT;
    case EOPNOTSUPP: return WSAEOPNOTSUPP;
    case EPFNOSUPPORT: return WSAEPFNOSUPPORT;
    case EAFNOSUPPORT: return WSAEAFNOSUPPORT;
    case EADDRINUSE: return WSAEADDRINUSE;
    case EADDRNOTAVAIL: return WSAEADDRNOTAVAIL;
    case ENETDOWN: return WSAENETDOWN;
    case ENETUNREACH: return WSAENETUNREACH;
    case ENETRESET: return WSAENETRESET;
    case ECONNABORTED: return WSAECONNABORTED;
    case ECONNRESET: return WSAECONNRESET;
    case ENOBUFS: case ENOMEM: return WSAENOBUFS;
    case EISCONN: return WSAEISCONN;
    case ENOTCONN: return WSAENOTCONN;
    case ESHUTDOWN: case EPIPE: return WSAESHUTDOWN;
    case ETOOMANYREFS: return WSAETOOMANYREFS;
    case ETIMEDOUT: return WSAETIMEDOUT;
    case ECONNREFUSED: return WSAECONNREFUSED;
    case ELOOP: return WSAELOOP;
    case ENAMETOOLONG: return WSAENAMETOOLONG;
    case EHOSTDOWN: return WSAEHOSTDOWN;
    case EHOSTUNREACH: return WSAEHOSTUNREACH;
    case ENOTEMPTY: return WSAENOTEMPTY;
    case EUSERS: return WSAEUSERS;
    case EDQUOT: return WSAEDQUOT;
    case ESTALE: return WSAESTALE;
    case EREMOTE: return WSAEREMOTE;
    // An errno without its own case cannot be told from a real EINVAL afterwards.
    default: return WSAEINVAL;
    }
}

int WSAStartup(WORD version)
{
    // The major version is the low byte, the minor the high one: 0x0202 is 2.2 and passes, 0x0302
    // is 2.3 and is refused.
    int major = version & 0xFF, minor = version >> 8;
    if (major < 1 || major > 2 || (major == 2 && minor > 2)) {
        t_wsaError = WSAVERNOTSUPPORTED;
        return WSAVERNOTSUPPORTED;
    }
    return 0;
}

int WSACleanup() { return 0; }

SOCKET socket(int family, int type, int protocol)
{
    // Setting SOCK_CLOEXEC in the call itself leaves no gap in which another thread's fork and
    // exec could inherit the descriptor; accept4 below does the same.
    int s = ::socket(family, type | SOCK_CLOEXEC, protocol);
    return s < 0 ? (Fail(), INVALID_SOCKET) : s;
}

int bind(SOCKET s, const sockaddr* address, int length)
{
    return Checked(::bind(s, address, static_cast<socklen_t>(length)));
}

int connect(SOCKET s, const sockaddr* address, int length)
{
    if (::connect(s, address, static_cast<socklen_t>(length)) == 0)
        return 0;
    // Fail first stores WSAEINPROGRESS for a connect under way. The test after it can still read
    // errno, as Fail does not change it.
    Fail();
    if (errno == EINPROGRESS)
        t_wsaError = WSAEWOULDBLOCK; // Winsock's answer for a non-blocking connect under way
    return SOCKET_ERROR;
}

int listen(SOCKET s, int backlog) { return Checked(::listen(s, backlog)); }

SOCKET accept(SOCKET s, sockaddr* address, int* length)
{
    // The length goes in as the buffer's capacity and comes back as the address's size. A null
    // length means the caller does not want the size.
    socklen_t size = length ? static_cast<socklen_t>(*length) : 0;
    int accepted = ::accept4(s, address, length ? &size : nullptr, SOCK_CLOEXEC);
    if (accepted < 0)
        return Fail(), INVALID_SOCKET;
    if (length)
        *length = static_cast<int>(size);
    return accepted;
}

int shutdown(SOCKET s, int how)
{
    // Any value other than SD_RECEIVE and SD_SEND, not just SD_BOTH, shuts both directions.
    int mode = how == SD_RECEIVE ? SHUT_RD : how == SD_SEND ? SHUT_WR : SHUT_RDWR;
    return Checked(::shutdown(s, mode));
}

int closesocket(SOCKET s) { return Checked(::close(s)); }

int setsockopt(SOCKET s, int level, int name, const void* value, int length)
{
    // SO_DONTLINGER is the complement of SO_LINGER, a number Linux does not know, so it must be
    // translated here. Linux's own linger record is two ints, so SO_LINGER cannot be passed
    // through either.
    if (level == SOL_SOCKET && (name == SO_DONTLINGER || name == SO_LINGER) && value) {
        // Winsock's linger record is two 16-bit words: on/off, seconds.
        unsigned short words[2] = {0, 0};
        // Copies at most four bytes; a shorter value leaves the remaining words zero. For
        // SO_LINGER the words {1, 5} become l_onoff 1 and l_linger 5.
        std::memcpy(words, value, static_cast<size_t>(length) < sizeof words ? static_cast<size_t>(length) : sizeof words);
        linger option{};
        option.l_onoff = name == SO_DONTLINGER ? !words[0] : words[0];
        option.l_linger = words[1];
        return Checked(::setsockopt(s, SOL_SOCKET, SO_LINGER, &option, sizeof option));
    }
    return Checked(::setsockopt(s, level, name, value, static_cast<socklen_t>(length)));
}

int getsockopt(SOCKET s, int level, int name, void* value, int* length)
{
    // The length is required here: it is read without a null check and keeps its value when the
    // call fails.
    socklen_t size = static_cast<socklen_t>(*length);
    if (::getsockopt(s, level, name, value, &size) < 0)
        return Fail();
    *length = static_cast<int>(size);
    return 0;
}

int ioctlsocket(SOCKET s, long command, unsigned long* argument)
{
    // No system call has failed at this point, so the code is set by hand instead of through Fail.
    if (command != FIONBIO_COMMAND || !argument) {
        t_wsaError = WSAEINVAL;
        return SOCKET_ERROR;
    }
    int flags = ::fcntl(s, F_GETFL);
    if (flags < 0)
        return Fail();
    // F_SETFL replaces the whole set of status flags, so the current ones are read first and only
    // O_NONBLOCK is changed.
    flags = *argument ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    return Checked(::fcntl(s, F_SETFL, flags));
}

int recv(SOCKET s, char* buffer, int length, int flags)
{
    return static_cast<int>(Checked(::recv(s, buffer, static_cast<size_t>(length), flags)));
}

int send(SOCKET s, const char* data, int length, int flags)
{
    // With MSG_NOSIGNAL a broken connection gives EPIPE instead of a signal, which the table turns
    // into WSAESHUTDOWN.
    return static_cast<int>(Checked(::send(s, data, static_cast<size_t>(length), flags | MSG_NOSIGNAL)));
}

int getsockname(SOCKET s, sockaddr* address, int* length)
{
    socklen_t size = static_cast<socklen_t>(*length);
    if (::getsockname(s, address, &size) < 0)
        return Fail();
    *length = static_cast<int>(size);
    return 0;
}

int getpeername(SOCKET s, sockaddr* address, int* length)
{
    socklen_t size = static_cast<socklen_t>(*length);
    if (::getpeername(s, address, &size) < 0)
        return Fail();
    *length = static_cast<int>(size);
    return 0;
}

int gethostname(char* name, int length) { return Checked(::gethostname(name, static_cast<size_t>(length))); }

int SelectSocket(SOCKET s, bool forRead, bool forWrite, const timeval* timeout, SocketReadiness& ready)
{
    ready = SocketReadiness{};
    pollfd entry{};
    entry.fd = s;
    // POLLPRI is always asked for, as Winsock's select lists out-of-band data in the error set.
    entry.events = static_cast<short>((forRead ? POLLIN : 0) | (forWrite ? POLLOUT : 0) | POLLPRI);
    int ms = -1;
    // Microseconds are rounded up so that a short wait does not become a busy poll: {0, 1} gives 1
    // ms, {2, 1500} gives 2002 ms, and {0, 0} stays 0. Without a timeout, -1 makes poll wait
    // without limit.
    if (timeout)
        ms = static_cast<int>(timeout->tv_sec * 1000 + (timeout->tv_usec + 999) / 1000);
    int result = ::poll(&entry, 1, ms);
    if (result < 0)
        return Fail();
    if (result == 0)
        return 0;
    // poll flags a descriptor that is not open in revents, not through errno.
    if (entry.revents & POLLNVAL) {
        t_wsaError = WSAENOTSOCK;
        return SOCKET_ERROR;
    }
    int pending = 0;
    socklen_t size = sizeof pending;
    // poll reports POLLERR without being asked. Reading SO_ERROR also clears it on the socket, so
    // from here on the code is found only in t_wsaError.
    if ((entry.revents & POLLERR) && ::getsockopt(s, SOL_SOCKET, SO_ERROR, &pending, &size) == 0 && pending != 0) {
        // A failed connect: Winsock lists it as an error, and the code tells why.
        ready.error = true;
        t_wsaError = WsaErrorFromErrno(pending);
        return 1;
    }
    // A hang-up or error counts as readable because recv would then return at once, with the end
    // of the stream or the error.
    ready.readable = forRead && (entry.revents & (POLLIN | POLLHUP | POLLERR));
    ready.writable = forWrite && (entry.revents & POLLOUT);
    ready.error = (entry.revents & POLLPRI) != 0;
    if (!ready.readable && !ready.writable && !ready.error)
        return 0;
    return 1;
}

bool GetHostAddresses(const char* name, std::vector<in_addr>& addresses)
{
    addresses.clear();
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type getaddrinfo would list the same address once for each type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int result = ::getaddrinfo(name ? name : "", nullptr, &hints, &found);
    if (result != 0) {
        // getaddrinfo returns its own EAI codes, so WsaErrorFromErrno does not apply here.
        switch (result) {
        case EAI_AGAIN: t_wsaError = WSATRY_AGAIN; break;
        case EAI_FAIL: t_wsaError = WSANO_RECOVERY; break;
        case EAI_NODATA: case EAI_ADDRFAMILY: t_wsaError = WSANO_DATA; break;
        default: t_wsaError = WSAHOST_NOT_FOUND; break;
        }
        return false;
    }
    for (addrinfo* entry = found; entry; entry = entry->ai_next)
        addresses.push_back(reinterpret_cast<sockaddr_in*>(entry->ai_addr)->sin_addr);
    ::freeaddrinfo(found);
    return true;
}

in_addr_t inet_addr(const char* text) { return ::inet_addr(text ? text : ""); }

std::string inet_ntoa(in_addr address)
{
    char text[INET_ADDRSTRLEN] = {0};
    ::inet_ntop(AF_INET, &address, text, sizeof text);
    return text;
}

} // namespace Win
