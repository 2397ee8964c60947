#pragma once
// One IPv4 socket: blocking and time-limited connects, exact-length reads that another thread
// can cancel, and write-all. Every failing call throws LSocketException; nothing is logged.
// The object does not own its handle: Close closes it, the destructor does not.
#include "foundation/net/LInetAddress.h"
#include "foundation/net/LSocketException.h"
#include "foundation/text/LString.h"
#include "platform/win/WinSock.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace QVFC {

// The option set on the handle just before it is closed.
struct LSocketCloseOption {
    uint16_t onOff = 0;
    uint16_t seconds = 0;
    int32_t option = SO_DONTLINGER;
};

// Start-up of the socket subsystem, version 2.2.
class LSocketStartup {
public:
    LSocketStartup();
};

class LSocket {
public:
    // Kinds of Wait and its results.
    enum { WaitFailed = 0, WaitTimedOut = 1, WaitError = 2, WaitReadable = 3, WaitWritable = 4 };

    LSocket() = default;
    LSocket(int type, int protocol, const LSocketCloseOption& option = LSocketCloseOption());
    // An existing handle, such as an accepted connection.
    explicit LSocket(SOCKET handle) : m_handle(handle) {}
    // Refers to the same handle; the copy is not cancelled.
    LSocket(const LSocket& other) : m_handle(other.m_handle), m_localAddresses(other.m_localAddresses) {}
    // Takes the other's handle; the one held so far is forgotten, not closed.
    LSocket& operator=(const LSocket& other)
    {
        m_handle = other.m_handle;
        m_cancelled = false;
        m_localAddresses = other.m_localAddresses;
        return *this;
    }
    virtual ~LSocket() = default;

    virtual SOCKET Create(int type, int protocol, const LSocketCloseOption& option = LSocketCloseOption());
    virtual int Bind(const LSocketAddress& address);
    virtual int ConnectTimeout(const LSocketAddress& address, int seconds);
    virtual int Connect(const LSocketAddress& address);
    virtual int Listen(int backlog);
    virtual LSocket Accept(LSocketAddress& peer);
    virtual void Detach();
    virtual void Shutdown(int how);
    virtual void Close(const LSocketCloseOption& option = LSocketCloseOption());
    virtual int SetBlocking(bool blocking);
    virtual int SetNagle(bool enable);
    virtual int Receive(void* buffer, int size);
    virtual int Send(const void* data, int length);
    // Reads exactly size bytes, polling every 100 ms for a Cancel. Ends with an exception when
    // cancelled (also when everything arrived) and when the peer closes the connection first.
    virtual void ReadFully(void* buffer, int size);
    virtual void WriteFully(const void* data, int length);
    virtual void Cancel() { m_cancelled = true; }

    int Wait(int kind, long seconds, long microseconds);
    LSocketAddress GetSockName();
    LSocketAddress GetPeerName();
    int GetType();
    // The dotted addresses of this host; a failing step leaves the list as far as it got.
    const std::vector<LString>& GetLocalAddresses();

    SOCKET GetHandle() const { return m_handle; }

private:
    SOCKET m_handle = INVALID_SOCKET;
    std::atomic<bool> m_cancelled{false};
    std::vector<LString> m_localAddresses;
};

} // namespace QVFC
