#pragma once
// A small SLPv2 service agent over UDP: it keeps registrations (made locally or by SrvReg and
// SrvDeReg messages) and answers service, attribute and service-type requests for them, with
// scopes, languages, lifetimes and LDAPv3 filters. It answers unicast requests always (with an
// error code where one applies) and multicast requests only when it has something to say.
#include "platform/slp/SlpText.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace slp {

class ServiceAgent {
public:
    explicit ServiceAgent(std::string scopes = "DEFAULT");
    ~ServiceAgent();
    ServiceAgent(const ServiceAgent&) = delete;
    ServiceAgent& operator=(const ServiceAgent&) = delete;

    // Binds the address and port (0: one the system chooses) and starts answering.
    bool Start(const std::string& address = "127.0.0.1", unsigned short port = 0);
    void Stop();
    unsigned short Port() const { return m_port; }

    // A registration as a fresh SrvReg makes it; the protocol's error code, 0 on success.
    uint16_t Register(const std::string& url, const std::string& serviceType, const std::string& attributes,
                      uint16_t lifetime, const std::string& scopes = "", const std::string& language = "en");
    size_t RegistrationCount();

    // The reply to one message, empty when none is due.
    std::vector<uint8_t> Answer(const uint8_t* data, size_t size, const std::string& ownAddress);

private:
    struct Registration {
        std::string url;
        std::string type;
        std::string scopes;
        std::string language;
        std::vector<Attribute> attributes;
        std::chrono::steady_clock::time_point expires;
    };
    void Loop();
    void DropExpired();
    Registration* Find(const std::string& url);

    std::string m_scopes;
    std::mutex m_lock;
    std::vector<Registration> m_registrations;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    int m_fd = -1;
    unsigned short m_port = 0;
    std::string m_address;
};

} // namespace slp
