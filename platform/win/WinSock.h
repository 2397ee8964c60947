#pragma once
// Winsock's calls over BSD sockets, for IPv4 as the system uses them. Every call sets the
// calling thread's Winsock error (WSAGetLastError) from errno as Winsock would report it; a
// non-blocking connect that is under way reports WSAEWOULDBLOCK; send never raises SIGPIPE.
// Socket waits follow Winsock: a connect that failed shows in the error set, not as writable.
#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>

using SOCKET = int;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;
constexpr int SD_RECEIVE = 0;
constexpr int SD_SEND = 1;
constexpr int SD_BOTH = 2;
// Linger off when "on", as Winsock's complement of SO_LINGER.
constexpr int SO_DONTLINGER = ~SO_LINGER;
constexpr long FIONBIO_COMMAND = 0x8004667E; // Winsock's FIONBIO

constexpr int WSAEINTR = 10004;
constexpr int WSAEBADF = 10009;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAESOCKTNOSUPPORT = 10044;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEPFNOSUPPORT = 10046;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETOOMANYREFS = 10059;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAELOOP = 10062;
constexpr int WSAENAMETOOLONG = 10063;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;
constexpr int WSAENOTEMPTY = 10066;
constexpr int WSAEUSERS = 10068;
constexpr int WSAEDQUOT = 10069;
constexpr int WSAESTALE = 10070;
constexpr int WSAEREMOTE = 10071;
constexpr int WSAVERNOTSUPPORTED = 10092;
constexpr int WSAEDISCON = 10101;
constexpr int WSAHOST_NOT_FOUND = 11001;
constexpr int WSATRY_AGAIN = 11002;
constexpr int WSANO_RECOVERY = 11003;
constexpr int WSANO_DATA = 11004;

namespace Win {

int WSAGetLastError();
void WSASetLastError(int code);
// The Winsock code for an errno value.
int WsaErrorFromErrno(int err);

// Versions 1.0 to 2.2 are served; there is nothing to set up.
int WSAStartup(WORD version);
int WSACleanup();

SOCKET socket(int family, int type, int protocol);
int bind(SOCKET s, const sockaddr* address, int length);
int connect(SOCKET s, const sockaddr* address, int length);
int listen(SOCKET s, int backlog);
SOCKET accept(SOCKET s, sockaddr* address, int* length);
int shutdown(SOCKET s, int how);
int closesocket(SOCKET s);
int setsockopt(SOCKET s, int level, int name, const void* value, int length);
int getsockopt(SOCKET s, int level, int name, void* value, int* length);
// FIONBIO_COMMAND only: a non-zero argument makes the socket non-blocking.
int ioctlsocket(SOCKET s, long command, unsigned long* argument);
int recv(SOCKET s, char* buffer, int length, int flags);
int send(SOCKET s, const char* data, int length, int flags);
int getsockname(SOCKET s, sockaddr* address, int* length);
int getpeername(SOCKET s, sockaddr* address, int* length);
int gethostname(char* name, int length);

struct SocketReadiness {
    bool readable = false;
    bool writable = false;
    bool error = false;
};
// One select on one socket; the socket is always in the error set. SOCKET_ERROR, 0 on
// time-out (null: wait without limit), else 1 with the readiness filled in.
int SelectSocket(SOCKET s, bool forRead, bool forWrite, const timeval* timeout, SocketReadiness& ready);

// The IPv4 addresses of a host name; false with WSAHOST_NOT_FOUND or another resolver code.
bool GetHostAddresses(const char* name, std::vector<in_addr>& addresses);
// INADDR_NONE when the text is not a dotted address.
in_addr_t inet_addr(const char* text);
std::string inet_ntoa(in_addr address);

} // namespace Win
