#pragma once
// The client of the two services of a hosted deployment, which say whether the installation is
// hosted, which firm it serves and where that firm's repository and folder are. The services
// are outside this system: a host installs them through SetHostedServicesProvider; without one
// (every installation that is not hosted) the client logs the creation failures once and
// answers false and empty texts from then on without calling anything.
#include "platform/win/WinTypes.h"

#include <memory>
#include <string>

using VARIANT_BOOL = short;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

// Each call answers an HRESULT for the call itself and a result code (0 success) for its work.
class IFirmInformation {
public:
    virtual ~IFirmInformation() = default;
    virtual HRESULT GetFirmAndUserData(std::string& firmId, std::string& userData, long& resultCode) = 0;
};

class ICustomerAuthorityService {
public:
    virtual ~ICustomerAuthorityService() = default;
    virtual HRESULT IsHostedSolution(VARIANT_BOOL& hosted, long& resultCode) = 0;
    // texts: 1 database, 2 server, 3 instance, 4 a fourth text.
    virtual HRESULT GetFirmConnectionString(const std::string& firmId, const std::string& productId,
                                            std::string& database, std::string& server, std::string& instance,
                                            std::string& fourth, long& resultCode) = 0;
    virtual HRESULT GetFirmFolder(const std::string& firmId, std::string& folder, long& resultCode) = 0;
};

class IHostedServicesProvider {
public:
    virtual ~IHostedServicesProvider() = default;
    virtual HRESULT CreateFirmInformation(std::shared_ptr<IFirmInformation>& service) = 0;
    virtual HRESULT CreateCustomerAuthorityService(std::shared_ptr<ICustomerAuthorityService>& service) = 0;
};

// The provider the next Instance() creates its services from; null for none.
void SetHostedServicesProvider(std::shared_ptr<IHostedServicesProvider> provider);

class CFirmInformationClient {
public:
    static CFirmInformationClient& Instance();
    static void ReleaseInstance();

    bool IsHostedSolution();
    std::string GetFirmAndUserData();
    std::string GetFirmConnectionString(int selector);
    std::string GetHostedDatabase() { return GetFirmConnectionString(1); }
    std::string GetHostedServer() { return GetFirmConnectionString(2); }
    std::string GetHostedInstance() { return GetFirmConnectionString(3); }
    std::string GetFirmFolder();

    bool IsAvailable() const { return m_bAvailable; }

private:
    CFirmInformationClient() = default;
    void Initialise();

    bool m_bAvailable = true;
    std::shared_ptr<IFirmInformation> m_firmInformation;
    std::shared_ptr<ICustomerAuthorityService> m_customerAuthority;
};

// Whether this installation is hosted; the client is taken once and kept.
bool IsHostedSolution();
