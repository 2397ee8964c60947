#include "foundation/net/LSocketException.h"

#include "platform/win/WinSock.h"

#include <algorithm>
#include <iterator>

namespace QVFC {

namespace {
struct CodeNameEntry {
    int code;
    const char* name;
};

// Ordered by code for the binary search.
constexpr CodeNameEntry kCodeNames[] = {
    {10004, "WSAEINTR"}, {10009, "WSAEBADF"}, {10013, "WSAEACCES"}, {10014, "WSAEFAULT"},
    {10022, "WSAEINVAL"}, {10024, "WSAEMFILE"}, {10035, "EWOULDBLOCK"}, {10036, "EINPROGRESS"},
    {10037, "EALREADY"}, {10038, "ENOTSOCK"}, {10039, "EDESTADDRREQ"}, {10040, "EMSGSIZE"},
    {10041, "EPROTOTYPE"}, {10042, "ENOPROTOOPT"}, {10043, "EPROTONOSUPPORT"},
    {10044, "ESOCKTNOSUPPORT"}, {10045, "EOPNOTSUPP"}, {10046, "EPFNOSUPPORT"},
    {10047, "EAFNOSUPPORT"}, {10048, "EADDRINUSE"}, {10049, "EADDRNOTAVAIL"}, {10050, "ENETDOWN"},
    {10051, "ENETUNREACH"}, {10052, "ENETRESET"}, {10053, "ECONNABORTED"}, {10054, "ECONNRESET"},
    {10055, "ENOBUFS"}, {10056, "EISCONN"}, {10057, "ENOTCONN"}, {10058, "ESHUTDOWN"},
    {10059, "ETOOMANYREFS"}, {10060, "ETIMEDOUT"}, {10061, "ECONNREFUSED"}, {10062, "ELOOP"},
    {10063, "ENAMETOOLONG"}, {10064, "EHOSTDOWN"}, {10065, "EHOSTUNREACH"}, {10066, "ENOTEMPTY"},
    {10067, "EPROCLIM"}, {10068, "EUSERS"}, {10069, "EDQUOT"}, {10070, "ESTALE"},
    {10071, "EREMOTE"}, {10091, "WSASYSNOTREADY"}, {10092, "WSAVERNOTSUPPORTED"},
    {10093, "WSANOTINITIALISED"}, {10101, "WSAEDISCON"}, {10102, "WSAENOMORE"},
    {10103, "WSAECANCELLED"}, {10104, "WSAEINVALIDPROCTABLE"}, {10105, "WSAEINVALIDPROVIDER"},
    {10106, "WSAEPROVIDERFAILEDINIT"}, {10107, "WSASYSCALLFAILURE"}, {10108, "WSASERVICE_NOT_FOUND"},
    {10109, "WSATYPE_NOT_FOUND"}, {10110, "WSA_E_NO_MORE"}, {10111, "WSA_E_CANCELLED"},
    {10112, "WSAEREFUSED"},
};
static_assert(std::size(kCodeNames) == 58);
} // namespace

const char* LSocketException::CodeName(int code)
{
    auto it = std::lower_bound(std::begin(kCodeNames), std::end(kCodeNames), code,
                               [](const CodeNameEntry& entry, int value) { return entry.code < value; });
    if (it == std::end(kCodeNames) || it->code != code)
        return "No description available";
    return it->name;
}

LSocketException::LSocketException() : LSystemException(ForSubclass{}) { Fill(nullptr); }

LSocketException::LSocketException(const char* prefix) : LSystemException(ForSubclass{}) { Fill(prefix); }

LSocketException::LSocketException(const LString& prefix) : LSystemException(ForSubclass{}) { Fill(prefix.c_str()); }

void LSocketException::Fill(const char* prefix)
{
    m_errorCode = Win::WSAGetLastError();
    m_message = prefix ? prefix : "";
    m_message += CodeName(m_errorCode);
}

} // namespace QVFC
