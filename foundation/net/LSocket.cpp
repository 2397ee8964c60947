/*
 * Wraps one IPv4 socket handle and turns failing socket calls into LSocketException. Create, or a
 * handle taken from Accept, starts its life; Close ends it, and Detach gives it up without
 * closing. ReadFully and WriteFully build on Receive and Send, which may move fewer bytes than
 * asked, and ConnectTimeout builds on Wait. Wait is the exception to the rule: it reports by
 * return code and does not throw.
 */
#include "foundation/net/LSocket.h"

#include <cstring>

#include <netinet/tcp.h>

namespace QVFC {

LSocketStartup::LSocketStartup() { Win::WSAStartup(0x0202); }

LSocket::LSocket(int type, int protocol, const LSocketCloseOption& option) { Create(type, protocol, option); }

// An earlier socket is closed first and the cancel flag cleared, so the object can be used again.
// If creation fails, the object holds no socket.
SOCKET LSocket::Create(int type, int protocol, const LSocketCloseOption& option)
{
    Close(option);
    m_cancelled = false;
    SOCKET handle = Win::socket(AF_INET, type, protocol);
    if (handle == INVALID_SOCKET)
        throw LSocketException("Error creating socket : ");
    m_handle = handle;
    return handle;
}

int LSocket::Bind(const LSocketAddress& address)
{
    if (Win::bind(m_handle, address.Data(), LSocketAddress::Size()) == SOCKET_ERROR)
        throw LSocketException("Error binding socket " + address.ToString() + " : ");
    return 0;
}

// Limits the connect time by starting the connect in non-blocking mode, waiting until the socket
// is writable, and then switching back to blocking mode for later reads and writes.
int LSocket::ConnectTimeout(const LSocketAddress& address, int seconds)
{
    unsigned long nonBlocking = 1;
    if (Win::ioctlsocket(m_handle, FIONBIO_COMMAND, &nonBlocking) == SOCKET_ERROR)
        throw LSocketException("Error setting option for socket " + address.ToString() + " : ");
    // WSAEWOULDBLOCK is the expected answer of a non-blocking connect: the attempt has begun and
    // Wait sees its end.
    if (Win::connect(m_handle, address.Data(), LSocketAddress::Size()) == SOCKET_ERROR &&
        Win::WSAGetLastError() != WSAEWOULDBLOCK)
        throw LSocketException("Error connecting to socket " + address.ToString() + " : ");
    // A timeout, an error state and a failed select all differ from WaitWritable and end in the
    // same exception.
    if (Wait(WaitWritable, seconds, 0) != WaitWritable)
        throw LSocketException("Error connecting to socket2 " + address.ToString() + " : ");
    unsigned long blocking = 0;
    if (Win::ioctlsocket(m_handle, FIONBIO_COMMAND, &blocking) == SOCKET_ERROR)
        throw LSocketException("Error setting options for socket " + address.ToString() + " : ");
    return 0;
}

int LSocket::Connect(const LSocketAddress& address)
{
    if (Win::connect(m_handle, address.Data(), LSocketAddress::Size()) == SOCKET_ERROR)
        throw LSocketException("Error connecting to socket: ");
    return 0;
}

int LSocket::Listen(int backlog)
{
    if (Win::listen(m_handle, backlog) == SOCKET_ERROR)
        throw LSocketException("Error listening to socket ");
    return 0;
}

LSocket LSocket::Accept(LSocketAddress& peer)
{
    // The length goes in as the room available and is overwritten with the size used, so it cannot
    // be a constant.
    int length = LSocketAddress::Size();
    SOCKET accepted = Win::accept(m_handle, peer.Data(), &length);
    if (accepted == INVALID_SOCKET)
        throw LSocketException("Error accepting socket connection : ");
    return LSocket(accepted);
}

// Whoever took the handle must close it; Close and Shutdown on this object then do nothing.
void LSocket::Detach() { m_handle = INVALID_SOCKET; }

void LSocket::Shutdown(int how)
{
    if (m_handle == INVALID_SOCKET)
        return;
    if (Win::shutdown(m_handle, how) == SOCKET_ERROR)
        throw LSocketException("Error shutting down socket: ");
}

void LSocket::Close(const LSocketCloseOption& option)
{
    if (m_handle == INVALID_SOCKET)
        return;
    // The option value is two 16-bit words, the switch first and then the seconds. It must be set
    // before closesocket, whose behaviour it governs.
    uint16_t words[2] = {option.onOff, option.seconds};
    Win::setsockopt(m_handle, SOL_SOCKET, option.option, words, sizeof words); // result ignored
    if (Win::closesocket(m_handle) == SOCKET_ERROR)
        throw LSocketException("Error closing socket : ");
    // Reached only after a successful close; when closing throws, the object still holds the
    // handle.
    m_handle = INVALID_SOCKET;
}

int LSocket::SetBlocking(bool blocking)
{
    // The command's argument switches non-blocking mode on, hence the inverted value; SetNagle
    // inverts for the same reason, as TCP_NODELAY turns the algorithm off.
    unsigned long argument = blocking ? 0 : 1;
    if (Win::ioctlsocket(m_handle, FIONBIO_COMMAND, &argument) == SOCKET_ERROR)
        throw LSocketException(blocking ? "Error setting socket blocking : " : "Error setting socket nonblocking : ");
    return 0;
}

int LSocket::SetNagle(bool enable)
{
    int noDelay = enable ? 0 : 1;
    if (Win::setsockopt(m_handle, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay) == SOCKET_ERROR)
        throw LSocketException(enable ? "Error enabling Nagle algorithm : " : "Error disabling Nagle algorithm : ");
    return 0;
}

// Returns 0 when the peer has closed the connection; only a socket error throws. ReadFully treats
// that 0 as an error.
int LSocket::Receive(void* buffer, int size)
{
    int count = Win::recv(m_handle, static_cast<char*>(buffer), size, 0);
    if (count == SOCKET_ERROR)
        throw LSocketException("Error reading from socket : ");
    return count;
}

int LSocket::Send(const void* data, int length)
{
    int count = Win::send(m_handle, static_cast<const char*>(data), length, 0);
    // Counting 0 as a failure keeps WriteFully from looping without progress.
    if (count == SOCKET_ERROR || count == 0)
        throw LSocketException("Error writing to socket : ");
    return count;
}

void LSocket::ReadFully(void* buffer, int size)
{
    auto* next = static_cast<char*>(buffer);
    int remaining = size;
    while (remaining > 0 && !m_cancelled) {
        // Polling every 100 ms lets a cancel be noticed while no data comes; there is no overall
        // time limit. The timeval is built anew each round, since the call gets it by pointer and
        // may change it.
        timeval poll{0, 100000};
        Win::SocketReadiness ready;
        int result = Win::SelectSocket(m_handle, true, false, &poll, ready);
        if (result == SOCKET_ERROR)
            throw LSocketException("Error reading from socket : ");
        if (result == 0 || !ready.readable)
            continue;
        int count = Receive(next, remaining);
        // To recv a count of 0 is no failure and sets no error code, so one is set by hand before
        // the throw.
        if (count == 0) {
            // The peer closed the connection: the rest will never come.
            Win::WSASetLastError(WSAEDISCON);
            throw LSocketException("Error reading from socket : ");
        }
        next += count;
        remaining -= count;
    }
    // Checked after the loop too, so a cancel throws even if the last byte has already arrived.
    if (m_cancelled)
        throw LSocketException("Reading from socket cancelled : ");
}

// For 10 bytes of which Send takes 4, the next round offers the remaining 6 from offset 4. The
// cancel flag is not looked at here, and a length of 0 sends nothing.
void LSocket::WriteFully(const void* data, int length)
{
    auto* next = static_cast<const char*>(data);
    while (length > 0) {
        int count = Send(next, length);
        next += count;
        length -= count;
    }
}

// Returns the kind asked for when the socket is ready, otherwise WaitTimedOut, WaitError or
// WaitFailed; an unknown kind gives WaitFailed without waiting.
int LSocket::Wait(int kind, long seconds, long microseconds)
{
    if (kind != WaitReadable && kind != WaitWritable && kind != WaitError)
        return WaitFailed;
    timeval timeout{seconds, microseconds};
    Win::SocketReadiness ready;
    int result = Win::SelectSocket(m_handle, kind == WaitReadable, kind == WaitWritable, &timeout, ready);
    if (result == SOCKET_ERROR)
        return WaitFailed;
    if (result == 0)
        return WaitTimedOut;
    // Tested before readiness, so an error wins when both are reported.
    if (ready.error)
        return WaitError;
    if ((kind == WaitReadable && ready.readable) || (kind == WaitWritable && ready.writable))
        return kind;
    return WaitFailed;
}

namespace {
// getsockname and getpeername take the same arguments, so one helper serves both and only the call
// and the message differ.
template <typename Call>
LSocketAddress AddressOf(SOCKET handle, Call call, const char* prefix)
{
    LSocketAddress address;
    int length = LSocketAddress::Size();
    if (call(handle, address.Data(), &length) == SOCKET_ERROR)
        throw LSocketException(prefix);
    return address;
}
} // namespace

LSocketAddress LSocket::GetSockName() { return AddressOf(m_handle, Win::getsockname, "Error obtaining socket name : "); }

LSocketAddress LSocket::GetPeerName() { return AddressOf(m_handle, Win::getpeername, "Error obtaining peer name : "); }

int LSocket::GetType()
{
    int type = 0;
    int length = sizeof type;
    if (Win::getsockopt(m_handle, SOL_SOCKET, SO_TYPE, &type, &length) == SOCKET_ERROR)
        throw LSocketException("Error determining socket type: ");
    return type;
}

// The returned reference points to a member that the next call clears, so copy the list to keep
// it. When startup or the name lookup fails, the list is empty.
const std::vector<LString>& LSocket::GetLocalAddresses()
{
    m_localAddresses.clear();
    if (Win::WSAStartup(0x0001) != 0)
        return m_localAddresses;
    char name[128];
    std::memset(name, 0, sizeof name);
    std::vector<in_addr> addresses;
    // The last byte is held back from gethostname, so the zeroed buffer stays terminated even if
    // the name fills it.
    if (Win::gethostname(name, sizeof name - 1) == 0 && Win::GetHostAddresses(name, addresses)) {
        // inet_ntoa may reuse one buffer for its result, so each text goes into an LString before
        // the next call.
        for (const in_addr& address : addresses)
            m_localAddresses.push_back(LString(Win::inet_ntoa(address)));
    }
    // Balances the startup above; the early return skips it because that startup failed.
    Win::WSACleanup();
    return m_localAddresses;
}

} // namespace QVFC
