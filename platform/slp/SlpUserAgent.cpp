// The user-agent interface: requests, multicast convergence and unicast retransmission,
// call-backs, properties and the text helpers with library-allocated results.
#include "platform/win/WinRandom.h"
#include "platform/slp/Slp.h"

#include "platform/slp/SlpText.h"
#include "platform/slp/SlpUdp.h"
#include "platform/slp/SlpWire.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>

#include <arpa/inet.h>

struct SLPHandleData {
    std::string language;
    bool inUse = false;
};

namespace {

using Clock = std::chrono::steady_clock;

// Held around each use of Properties(), including the first one, which fills in the defaults.
std::mutex g_propertiesLock;

// Values are kept behind pointers so that a text handed out stays put while others change.
std::map<std::string, std::unique_ptr<std::string>>& Properties()
{
    static std::map<std::string, std::unique_ptr<std::string>> properties = [] {
        std::map<std::string, std::unique_ptr<std::string>> defaults;
        const char* table[][2] = {
            {"net.slp.locale", "en"},
            {"net.slp.useScopes", "DEFAULT"},
            {"net.slp.targetAddress", "239.255.255.253"},
            {"net.slp.port", "427"},
            {"net.slp.MTU", "1400"},
            {"net.slp.multicastTTL", "255"},
            {"net.slp.multicastMaximumWait", "15000"},
            {"net.slp.multicastTimeouts", "3000,3000,3000,3000,3000"},
            {"net.slp.datagramTimeouts", "3000,3000,3000"},
        };
        for (auto& entry : table)
            defaults[entry[0]] = std::make_unique<std::string>(entry[1]);
        return defaults;
    }();
    return properties;
}

// Returns a copy made under the lock, so the caller's text survives a later change of the
// property. An unknown name gives an empty string, which the two readers below treat as a missing
// value.
std::string Property(const char* name)
{
    std::lock_guard<std::mutex> lock(g_propertiesLock);
    auto it = Properties().find(name);
    return it == Properties().end() ? std::string() : *it->second;
}

// The whole text has to be a non-negative decimal number: "1400" gives 1400, while "14x", "-1" and
// an empty text give the fallback. Narrower limits are left to the caller, as FindTarget does for
// the port.
int IntProperty(const char* name, int fallback)
{
    std::string text = Property(name);
    char* end = nullptr;
    long value = std::strtol(text.c_str(), &end, 10);
    return (text.empty() || *end != '\0' || value < 0) ? fallback : static_cast<int>(value);
}

// Each entry is the length of one round in Converse, so the number of entries also caps how often
// a request is sent. Entries that do not read as a positive number are dropped: "3000,x,500" gives
// 3000 and 500.
std::vector<int> TimeoutsProperty(const char* name)
{
    std::vector<int> timeouts;
    for (const std::string& item : slp::SplitList(Property(name))) {
        int value = std::atoi(item.c_str());
        if (value > 0)
            timeouts.push_back(value);
    }
    // The list is never returned empty, because Converse would then end without sending anything.
    if (timeouts.empty())
        timeouts.push_back(3000);
    return timeouts;
}

uint16_t NextXid()
{
    // A random start keeps replies to an earlier process's requests from matching ours; without
    // one, the clock serves.
    static std::atomic<uint16_t> xid{[] {
        uint32_t seed = 0;
        if (!RandomUInt32(seed))
            seed = static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        return static_cast<uint16_t>(seed);
    }()};
    // The atomic step gives concurrent callers different ids; 65535 is followed by 0.
    return ++xid;
}

// The copy has to come from malloc, since SLPFree releases it with free. A null result means that
// memory ran out, and the callers turn it into SLP_MEMORY_ALLOC_FAILED.
char* CopyText(const std::string& text)
{
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy)
        std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Several protocol codes share one interface code, so the mapping cannot be reversed.
// VersionNotSupported, InternalError and DaBusyNow have no case of their own and come out as
// SLP_INTERNAL_SYSTEM_ERROR, like any unknown number.
SLPError FromWire(uint16_t error)
{
    switch (error) {
    case slp::WireOk: return SLP_OK;
    case slp::LanguageNotSupported: return SLP_LANGUAGE_NOT_SUPPORTED;
    case slp::ParseError: return SLP_PARSE_ERROR;
    case slp::InvalidRegistration: return SLP_INVALID_REGISTRATION;
    case slp::ScopeNotSupported: return SLP_SCOPE_NOT_SUPPORTED;
    case slp::AuthenticationAbsent: return SLP_AUTHENTICATION_ABSENT;
    case slp::AuthenticationFailed: case slp::AuthenticationUnknown: return SLP_AUTHENTICATION_FAILED;
    case slp::InvalidUpdate: return SLP_INVALID_UPDATE;
    case slp::RefreshRejected: return SLP_REFRESH_REJECTED;
    case slp::MessageNotSupported: case slp::OptionNotUnderstood: return SLP_NOT_IMPLEMENTED;
    default: return SLP_INTERNAL_SYSTEM_ERROR;
    }
}

struct Target {
    sockaddr_in address{};
    bool multicast = false;
};

// Reads the properties afresh for each exchange, so a changed address or port takes effect with
// the next call. False means that the host did not resolve or the port is outside 1 to 65535; both
// callers report that as SLP_NETWORK_INIT_FAILED.
bool FindTarget(Target& target, bool forRegistration)
{
    in_addr address{};
    if (!slp::ResolveIPv4(Property("net.slp.targetAddress"), address))
        return false;
    int port = IntProperty("net.slp.port", 427);
    if (port < 1 || port > 65535)
        return false;
    target.multicast = IN_MULTICAST(ntohl(address.s_addr));
    if (forRegistration && target.multicast) {
        // Registrations are unicast: without a named agent they go to the one on this host.
        address.s_addr = htonl(INADDR_LOOPBACK);
        target.multicast = false;
    }
    target.address.sin_family = AF_INET;
    target.address.sin_port = htons(static_cast<uint16_t>(port));
    target.address.sin_addr = address;
    return true;
}

// Sends the request and hands every fitting reply to onReply, which answers false to end the
// exchange. A unicast target is asked again after each time-out until it answers once; a
// multicast group is asked again, with the responders so far, until a round brings no new
// responder or the maximum wait is spent.
SLPError Converse(slp::Message request, const Target& target, uint8_t replyFunction,
                  const std::function<bool(const slp::Message&)>& onReply)
{
    // Each exchange has its own socket, which is closed on every way out of the function.
    slp::UdpSocket socket;
    if (!socket.Open())
        return SLP_NETWORK_INIT_FAILED;
    if (target.multicast) {
        request.header.flags |= slp::kFlagMulticast;
        socket.SetMulticastTtl(IntProperty("net.slp.multicastTTL", 255));
    }
    // All rounds share this id, so a late answer to the first sending is still accepted during a
    // later round.
    request.header.xid = NextXid();
    const size_t mtu = static_cast<size_t>(IntProperty("net.slp.MTU", 1400));
    // Only these three functions carry a list of previous responders on the wire; other messages
    // are repeated unchanged.
    const bool isRequest = request.header.function == slp::SrvRqst || request.header.function == slp::AttrRqst ||
                           request.header.function == slp::SrvTypeRqst;

    std::set<std::string> responders;
    const std::vector<int> timeouts =
        TimeoutsProperty(target.multicast ? "net.slp.multicastTimeouts" : "net.slp.datagramTimeouts");
    // Fixed before the first round, so it bounds all rounds together. It is applied to multicast
    // only; a unicast exchange is bounded by the sum of its time-outs.
    const auto giveUp = Clock::now() + std::chrono::milliseconds(IntProperty("net.slp.multicastMaximumWait", 15000));
    bool answered = false;
    for (size_t round = 0; round < timeouts.size(); ++round) {
        if (isRequest) {
            std::string list;
            for (const std::string& responder : responders)
                list += (list.empty() ? "" : ",") + responder;
            // The size is known only after encoding, so the longer list is tried on a copy. If it
            // exceeds the MTU, the request keeps its last fitting list; agents missing from it may
            // answer again and are then filtered out through responders.
            slp::Message attempt = request;
            attempt.previousResponders = list;
            if (slp::Encode(attempt).size() <= mtu)
                request.previousResponders = list; // a list that no longer fits stays as it was
        }
        if (!socket.SendTo(slp::Encode(request), target.address))
            return SLP_NETWORK_ERROR;
        bool newResponder = false;
        auto deadline = Clock::now() + std::chrono::milliseconds(timeouts[round]);
        // The last round is cut short when its own time-out would run past the maximum wait.
        if (target.multicast && deadline > giveUp)
            deadline = giveUp;
        for (;;) {
            // Recomputed for every datagram, so that unrelated or repeated ones cannot lengthen
            // the round. A remainder below one millisecond rounds down to 0 and ends it.
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                break;
            std::vector<uint8_t> data;
            sockaddr_in from{};
            int got = socket.ReceiveFrom(data, from, static_cast<int>(left));
            if (got < 0)
                return SLP_NETWORK_ERROR;
            if (got == 0)
                break;
            slp::Message reply;
            // Anything that does not decode, carries another id or has the wrong function is
            // dropped, and the wait goes on within the same round.
            if (!slp::Decode(data.data(), data.size(), reply) || reply.header.xid != request.header.xid ||
                reply.header.function != replyFunction)
                continue;
            // A unicast answer has to come from the host that was asked. Members of a multicast
            // group answer from their own addresses, so the check does not apply to them.
            if (!target.multicast && from.sin_addr.s_addr != target.address.sin_addr.s_addr)
                continue;
            std::string responder = slp::AddressText(from.sin_addr);
            if (!responders.insert(responder).second)
                continue; // a repeated answer to a retransmission
            // Set before the error is looked at: an agent that answers with an error has still
            // been heard, joins the responder list and keeps the rounds going.
            newResponder = answered = true;
            if (target.multicast && reply.error != slp::WireOk)
                continue; // a group member's error says nothing about the others
            if (!onReply(reply))
                return SLP_OK;
            // One accepted reply completes a unicast exchange, whatever onReply answered.
            if (!target.multicast)
                return SLP_OK;
        }
        // The first round never ends the search by silence alone, since the request or its answers
        // may have been lost. If rounds 0 and 1 bring new responders and round 2 brings none, the
        // request has been sent three times and the loop stops there.
        if (target.multicast && ((round > 0 && !newResponder) || Clock::now() >= giveUp))
            break;
    }
    // A silent group is a valid result, a search that found nothing; a silent unicast host is a
    // time-out.
    return answered || target.multicast ? SLP_OK : SLP_NETWORK_TIMED_OUT;
}

// Marks the handle busy for the length of a call, so that a call from inside a call-back is
// refused rather than tangled into the running one.
class HandleUse {
public:
    // A null or busy handle is left untouched, and Taken() then answers false; the caller has to
    // check it before going on.
    explicit HandleUse(SLPHandle handle) : m_handle(handle)
    {
        if (m_handle && !m_handle->inUse) {
            m_handle->inUse = true;
            m_taken = true;
        }
    }
    ~HandleUse()
    {
        // Only the object that set the flag clears it. Otherwise a refused nested call would
        // release the handle while the outer call is still running.
        if (m_taken)
            m_handle->inUse = false;
    }
    bool Taken() const { return m_taken; }

private:
    SLPHandle m_handle;
    bool m_taken = false;
};

// The handle has to be non-null, which the public functions check first. Its language replaces the
// default one in the header.
slp::Message NewMessage(SLPHandle handle, uint8_t function)
{
    slp::Message message;
    message.header.function = function;
    message.header.language = handle->language;
    return message;
}

// Null and an empty list both select the configured scopes.
std::string ScopesOrDefault(const char* scopeList)
{
    return scopeList && *scopeList ? std::string(scopeList) : Property("net.slp.useScopes");
}

// Shared end of SLPReg and SLPDelAttrs, which already hold the handle through HandleUse. The
// agent's verdict goes to the callback alone; SLP_OK as the return value says that the exchange
// was carried out, not that the agent accepted it.
SLPError Register(SLPHandle handle, slp::Message message, SLPRegReport callback, void* cookie)
{
    Target target;
    if (!FindTarget(target, true))
        return SLP_NETWORK_INIT_FAILED;
    SLPError result = SLP_OK;
    SLPError status = Converse(std::move(message), target, slp::SrvAck, [&](const slp::Message& ack) {
        // The acknowledgement's code is kept for the callback below, and false ends the exchange.
        result = FromWire(ack.error);
        return false;
    });
    // Without a socket nothing was sent, so this failure is returned and the callback is not
    // called. Later failures, such as a time-out, replace result and reach the callback.
    if (status == SLP_NETWORK_INIT_FAILED)
        return status;
    if (status != SLP_OK)
        result = status;
    if (callback)
        callback(handle, result, cookie);
    return SLP_OK;
}

// A search: every reply goes to deliver, which answers false to end it; the end (the last
// call, or the error that ended it) is told through end, unless deliver ended it.
SLPError Search(SLPHandle handle, const slp::Message& request, uint8_t replyFunction,
                const std::function<bool(const slp::Message&)>& deliver, const std::function<void(SLPError)>& end)
{
    // Held until the search returns, so the call-backs run with the handle marked; a search or
    // registration they start on it gets SLP_HANDLE_IN_USE.
    HandleUse use(handle);
    if (!use.Taken())
        return SLP_HANDLE_IN_USE;
    Target target;
    if (!FindTarget(target, false))
        return SLP_NETWORK_INIT_FAILED;
    bool ended = false;
    SLPError status = Converse(request, target, replyFunction, [&](const slp::Message& reply) {
        // Reached for unicast only, because Converse drops the error replies of group members. The
        // error is the final call, and ended keeps a second one from following.
        if (reply.error != slp::WireOk) {
            end(FromWire(reply.error));
            ended = true;
            return false;
        }
        // The user's callback asked to stop, so it gets no closing call either.
        if (!deliver(reply)) {
            ended = true;
            return false;
        }
        return true;
    });
    if (status == SLP_NETWORK_INIT_FAILED)
        return status;
    // A completed exchange closes with SLP_LAST_CALL; a time-out or network error takes its place.
    if (!ended)
        end(status == SLP_OK ? SLP_LAST_CALL : status);
    return SLP_OK;
}

} // namespace

SLPError SLPOpen(const char* language, SLPBoolean isAsync, SLPHandle* handle)
{
    if (!handle)
        return SLP_PARAMETER_BAD;
    *handle = nullptr;
    // Only synchronous handles exist: a search or registration blocks until its exchange is over,
    // and its call-backs run on the calling thread.
    if (isAsync)
        return SLP_NOT_IMPLEMENTED;
    // The nothrow form lets a failed allocation of the record be reported as a code.
    auto* data = new (std::nothrow) SLPHandleData;
    if (!data)
        return SLP_MEMORY_ALLOC_FAILED;
    data->language = language && *language ? language : Property("net.slp.locale");
    *handle = data;
    return SLP_OK;
}

// Null is accepted, as deleting it does nothing. A call-back must not close the handle it was
// called with, because the running call still clears inUse in it afterwards.
void SLPClose(SLPHandle handle) { delete handle; }

// The callback gets one call per distinct URL, then a closing call with a null URL and the final
// code, unless it returned false earlier.
SLPError SLPFindSrvs(SLPHandle handle, const char* serviceType, const char* scopeList, const char* filter,
                     SLPSrvURLCallback callback, void* cookie)
{
    if (!handle || !serviceType || !*serviceType || !callback)
        return SLP_PARAMETER_BAD;
    slp::Message request = NewMessage(handle, slp::SrvRqst);
    request.serviceType = serviceType;
    request.scopes = ScopesOrDefault(scopeList);
    request.predicate = filter ? filter : "";
    // Shared by all replies of this search, since several agents may know the same service:
    // replies with a, b and then b, c deliver a, b, c. The lambdas may hold it by reference
    // because Search finishes before it goes out of scope.
    std::set<std::string> delivered;
    return Search(
        handle, request, slp::SrvRply,
        [&](const slp::Message& reply) {
            for (const slp::UrlEntry& entry : reply.urls)
                if (delivered.insert(entry.url).second &&
                    !callback(handle, entry.url.c_str(), entry.lifetime, SLP_OK, cookie))
                    return false;
            return true;
        },
        [&](SLPError end) { callback(handle, nullptr, 0, end, cookie); });
}

SLPError SLPFindSrvTypes(SLPHandle handle, const char* namingAuthority, const char* scopeList,
                         SLPSrvTypeCallback callback, void* cookie)
{
    if (!handle || !callback)
        return SLP_PARAMETER_BAD;
    slp::Message request = NewMessage(handle, slp::SrvTypeRqst);
    // Null and "*" both ask for all authorities, which the wire marks with a special length
    // instead of a name. An empty string is different: it is sent as a name of length zero.
    request.allNamingAuthorities = !namingAuthority || std::strcmp(namingAuthority, "*") == 0;
    request.namingAuthority = request.allNamingAuthorities ? "" : namingAuthority;
    request.scopes = ScopesOrDefault(scopeList);
    std::set<std::string> delivered;
    return Search(
        handle, request, slp::SrvTypeRply,
        [&](const slp::Message& reply) {
            std::string fresh;
            // Types are compared in folded form but passed on as first spelled.
            for (const std::string& type : slp::SplitList(reply.serviceTypes))
                if (delivered.insert(slp::Fold(type)).second)
                    fresh += (fresh.empty() ? "" : ",") + type;
            // Only new types are reported: after "service:a,service:b", a reply of
            // "service:b,service:c" passes on "service:c". A reply with nothing new makes no call
            // and lets the search go on.
            return fresh.empty() || callback(handle, fresh.c_str(), SLP_OK, cookie);
        },
        [&](SLPError end) { callback(handle, nullptr, end, cookie); });
}

SLPError SLPFindAttrs(SLPHandle handle, const char* urlOrType, const char* scopeList, const char* attributeIds,
                      SLPAttrCallback callback, void* cookie)
{
    if (!handle || !urlOrType || !*urlOrType || !callback)
        return SLP_PARAMETER_BAD;
    slp::Message request = NewMessage(handle, slp::AttrRqst);
    // A URL and a service type travel in the same field, so the text is sent as given, without
    // parsing.
    request.url = urlOrType;
    request.scopes = ScopesOrDefault(scopeList);
    request.tags = attributeIds ? attributeIds : "";
    return Search(
        handle, request, slp::AttrRply,
        [&](const slp::Message& reply) {
            // Lists from different agents are not merged: each non-empty one is its own call, so
            // the same attribute may be reported more than once.
            return reply.attributes.empty() || callback(handle, reply.attributes.c_str(), SLP_OK, cookie);
        },
        [&](SLPError end) { callback(handle, nullptr, end, cookie); });
}

SLPError SLPReg(SLPHandle handle, const char* url, unsigned short lifetime, const char* serviceType,
                const char* attributes, SLPBoolean fresh, SLPRegReport callback, void* cookie)
{
    if (!handle || !url || lifetime == 0)
        return SLP_PARAMETER_BAD;
    slp::ServiceUrl parsed;
    std::vector<slp::Attribute> parsedAttributes;
    // Both texts are checked before the handle is taken or anything is sent. The parsed attributes
    // serve only as this check; the message carries the caller's text.
    if (!slp::ParseServiceUrl(url, parsed) || !slp::ParseAttributes(attributes ? attributes : "", parsedAttributes))
        return SLP_PARSE_ERROR;
    HandleUse use(handle);
    if (!use.Taken())
        return SLP_HANDLE_IN_USE;
    slp::Message message = NewMessage(handle, slp::SrvReg);
    if (fresh)
        message.header.flags |= slp::kFlagFresh;
    message.urls.push_back(slp::UrlEntry{lifetime, url});
    // Without an explicit type, the one contained in the URL is registered.
    message.serviceType = serviceType && *serviceType ? serviceType : parsed.type;
    message.scopes = Property("net.slp.useScopes");
    message.attributes = attributes ? attributes : "";
    return Register(handle, std::move(message), callback, cookie);
}

// An empty tag list withdraws the whole registration rather than single attributes. The arguments
// are checked by SLPDelAttrs.
SLPError SLPDereg(SLPHandle handle, const char* url, SLPRegReport callback, void* cookie)
{
    return SLPDelAttrs(handle, url, "", callback, cookie);
}

SLPError SLPDelAttrs(SLPHandle handle, const char* url, const char* attributes, SLPRegReport callback, void* cookie)
{
    // An empty attributes text has to pass here, since SLPDereg depends on it; only null is
    // refused.
    if (!handle || !url || !*url || !attributes)
        return SLP_PARAMETER_BAD;
    HandleUse use(handle);
    if (!use.Taken())
        return SLP_HANDLE_IN_USE;
    slp::Message message = NewMessage(handle, slp::SrvDeReg);
    message.scopes = Property("net.slp.useScopes");
    message.urls.push_back(slp::UrlEntry{0, url});
    message.tags = attributes;
    return Register(handle, std::move(message), callback, cookie);
}

// The caller owns the returned text and releases it with SLPFree.
SLPError SLPFindScopes(SLPHandle handle, char** scopeList)
{
    if (!handle || !scopeList)
        return SLP_PARAMETER_BAD;
    *scopeList = CopyText(Property("net.slp.useScopes"));
    return *scopeList ? SLP_OK : SLP_MEMORY_ALLOC_FAILED;
}

SLPError SLPEscape(const char* text, char** escaped, SLPBoolean isTag)
{
    if (!text || !escaped)
        return SLP_PARAMETER_BAD;
    *escaped = nullptr;
    std::string result;
    // The output is already null here, so a refused text leaves the caller nothing to free.
    if (!slp::Escape(text, isTag == SLP_TRUE, result))
        return SLP_PARSE_ERROR;
    *escaped = CopyText(result);
    return *escaped ? SLP_OK : SLP_MEMORY_ALLOC_FAILED;
}

SLPError SLPUnescape(const char* text, char** plain, SLPBoolean isTag)
{
    if (!text || !plain)
        return SLP_PARAMETER_BAD;
    *plain = nullptr;
    std::string result;
    // As in SLPEscape, a text that cannot be converted gives SLP_PARSE_ERROR and a null output.
    if (!slp::Unescape(text, isTag == SLP_TRUE, result))
        return SLP_PARSE_ERROR;
    *plain = CopyText(result);
    return *plain ? SLP_OK : SLP_MEMORY_ALLOC_FAILED;
}

SLPError SLPParseAttrs(const char* attributeList, const char* attributeId, char** value)
{
    if (!attributeList || !attributeId || !value)
        return SLP_PARAMETER_BAD;
    *value = nullptr;
    std::vector<slp::Attribute> attributes;
    if (!slp::ParseAttributes(attributeList, attributes))
        return SLP_PARSE_ERROR;
    for (const slp::Attribute& attribute : attributes) {
        // Tags are compared in folded form, and the first match decides even if the tag occurs
        // again.
        if (!slp::EqualFolded(attribute.tag, attributeId))
            continue;
        std::string joined;
        // The values 1 and 2 come back as "1,2". An attribute without values gives an allocated
        // empty text, not null, so it still has to be freed.
        for (size_t i = 0; i < attribute.values.size(); ++i)
            joined += (i ? "," : "") + attribute.values[i];
        *value = CopyText(joined);
        return *value ? SLP_OK : SLP_MEMORY_ALLOC_FAILED;
    }
    // A tag that is not in the list gives the same code as a malformed list.
    return SLP_PARSE_ERROR;
}

SLPError SLPParseSrvURL(const char* url, SLPSrvURL** parsed)
{
    if (!url || !parsed)
        return SLP_PARAMETER_BAD;
    *parsed = nullptr;
    slp::ServiceUrl parts;
    if (!slp::ParseServiceUrl(url, parts))
        return SLP_PARSE_ERROR;
    // One block, released by one SLPFree: the record, then its four texts.
    size_t size = sizeof(SLPSrvURL) + parts.type.size() + parts.host.size() + parts.netFamily.size() +
                  parts.rest.size() + 4;
    // The 4 in the size is one terminator per text: lengths of 12, 4, 0 and 5 need 25 bytes behind
    // the record.
    auto* block = static_cast<char*>(std::malloc(size));
    if (!block)
        return SLP_MEMORY_ALLOC_FAILED;
    auto* record = reinterpret_cast<SLPSrvURL*>(block);
    // The record sits at the start of the block, where malloc's alignment suits it; the texts
    // behind it need none.
    char* next = block + sizeof(SLPSrvURL);
    // Copies a text with its terminator and moves next past it. The texts placed below have to be
    // the same four that were counted in size, or the copies would overrun the block.
    auto place = [&next](const std::string& text) {
        char* at = next;
        std::memcpy(at, text.c_str(), text.size() + 1);
        next += text.size() + 1;
        return at;
    };
    record->s_pcSrvType = place(parts.type);
    record->s_pcHost = place(parts.host);
    record->s_iPort = parts.port;
    record->s_pcNetFamily = place(parts.netFamily);
    record->s_pcSrvPart = place(parts.rest);
    *parsed = record;
    return SLP_OK;
}

// Matches the malloc in CopyText and SLPParseSrvURL; null is accepted.
void SLPFree(void* memory) { std::free(memory); }

// The result points into the stored value, so it is valid only until SLPSetProperty replaces the
// same name. An unknown name gives null, unlike an empty value.
const char* SLPGetProperty(const char* name)
{
    if (!name)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_propertiesLock);
    auto it = Properties().find(name);
    return it == Properties().end() ? nullptr : it->second->c_str();
}

void SLPSetProperty(const char* name, const char* value)
{
    if (!name)
        return;
    std::lock_guard<std::mutex> lock(g_propertiesLock);
    // A null value stores an empty text instead of removing the entry. The numeric properties then
    // use their fallbacks, and a time-out list becomes a single wait of 3000.
    Properties()[name] = std::make_unique<std::string>(value ? value : "");
}
