/*
 * Keeps one client over two services that an installed provider creates, and turns their failures
 * into a log entry and a false or empty answer. The first Instance() creates both services and
 * asks whether the installation is hosted; m_bAvailable takes that answer. The public queries test
 * the flag on entry, and a failed HRESULT or a nonzero result code clears it. Nothing sets it
 * again on the same object, so another attempt takes ReleaseInstance followed by a new Instance().
 */
#include "qvadmin/base/CFirmInformationClient.h"

#include "platform/devkitcx/CCXLogger.h"

namespace {
constexpr const char* kProductId = "TAVREL";
// What creating a class that nobody registered answers on Windows.
constexpr HRESULT kClassNotRegistered = static_cast<HRESULT>(0x80040154u);

// The static is built on first use, so a provider can be installed even while other static objects
// are still being constructed.
std::shared_ptr<IHostedServicesProvider>& Provider()
{
    static std::shared_ptr<IHostedServicesProvider> provider;
    return provider;
}

CFirmInformationClient*& TheClient()
{
    static CFirmInformationClient* client = nullptr;
    return client;
}

// Points at the same object as TheClient(), without owning it; ReleaseInstance has to clear both
// or this one would dangle.
CFirmInformationClient* g_hostedClient = nullptr;

// Runs one service call; an exception out of it counts as a failed call.
template <class F> HRESULT Call(F f)
{
    try {
        return f();
    } catch (...) {
        return E_FAIL;
    }
}

// Lowers available on failure and never raises it, so the two creations in Initialise can share
// one flag. Without a provider hr keeps kClassNotRegistered and takes the same path as a creation
// that failed.
template <class T, class Create>
void CreateService(std::shared_ptr<T>& service, Create create, const char* name, bool& available)
{
    service.reset();
    HRESULT hr = kClassNotRegistered;
    if (auto& provider = Provider()) {
        try {
            hr = create(*provider, service);
        } catch (...) {
            service.reset();
            CXLogPPErrorF("_com_error caught, HRESULT = %d, unable to initialize %s", static_cast<int>(E_FAIL), name);
            available = false;
            return;
        }
    }
    // Stricter than FAILED: S_FALSE is refused too, and S_OK with a null service is logged as
    // E_NOINTERFACE. The queries can therefore use both pointers without a null test once they
    // have seen m_bAvailable set.
    if (hr != S_OK || !service) {
        service.reset();
        CXLogPPErrorF("This is only an error when deployed to hosted - Create Instance failure, HRESULT = %d, "
                      "unable to initialize %s",
                      static_cast<int>(hr == S_OK ? E_NOINTERFACE : hr), name);
        available = false;
    }
}
} // namespace

void SetHostedServicesProvider(std::shared_ptr<IHostedServicesProvider> provider)
{
    Provider() = std::move(provider);
}

CFirmInformationClient& CFirmInformationClient::Instance()
{
    if (!TheClient()) {
        TheClient() = new CFirmInformationClient;
        TheClient()->Initialise();
    }
    return *TheClient();
}

void CFirmInformationClient::ReleaseInstance()
{
    delete TheClient();
    TheClient() = nullptr;
    g_hostedClient = nullptr;
}

void CFirmInformationClient::Initialise()
{
    CreateService(m_firmInformation,
                  [](IHostedServicesProvider& p, std::shared_ptr<IFirmInformation>& s) { return p.CreateFirmInformation(s); },
                  "FirmInformation", m_bAvailable);
    CreateService(m_customerAuthority,
                  [](IHostedServicesProvider& p, std::shared_ptr<ICustomerAuthorityService>& s) {
                      return p.CreateCustomerAuthorityService(s);
                  },
                  "CustomerAuthorityService", m_bAvailable);
    // An answer of "not hosted" also makes the client unavailable, so on such an installation the
    // other queries return empty without reaching a service.
    if (m_bAvailable)
        m_bAvailable = IsHostedSolution();
}

bool CFirmInformationClient::IsHostedSolution()
{
    if (!m_bAvailable)
        return false;
    VARIANT_BOOL hosted = VARIANT_FALSE;
    long resultCode = 0;
    const HRESULT hr = Call([&] { return m_customerAuthority->IsHostedSolution(hosted, resultCode); });
    if (FAILED(hr)) {
        CXLogPPErrorF("_com_error caught, HRESULT = %d, unable to execute IsHostedSolution", static_cast<int>(hr));
        m_bAvailable = false;
        return false;
    }
    if (resultCode != 0) {
        CXLogPPErrorF("_com_error result, ResultCode = %ld, unable to execute IsHostedSolution", resultCode);
        m_bAvailable = false;
        return false;
    }
    // Only VARIANT_TRUE, which is -1, counts as hosted; a service answering 1 would be read as not
    // hosted.
    return hosted == VARIANT_TRUE;
}

// Returns the firm id alone; the user data the service fills in is dropped.
std::string CFirmInformationClient::GetFirmAndUserData()
{
    if (!m_bAvailable)
        return {};
    std::string firmId, userData;
    long resultCode = 0;
    const HRESULT hr = Call([&] { return m_firmInformation->GetFirmAndUserData(firmId, userData, resultCode); });
    if (FAILED(hr)) {
        CXLogPPErrorF("_com_error caught, HRESULT = %d, unable to execute GetFirmAndUserData", static_cast<int>(hr));
        m_bAvailable = false;
        return {};
    }
    if (resultCode != 0) {
        CXLogPPErrorF("_com_error returned, HRESULT = %ld, unable to successfully execute GetFirmAndUserData",
                      resultCode);
        m_bAvailable = false;
        return {};
    }
    return firmId;
}

std::string CFirmInformationClient::GetFirmConnectionString(int selector)
{
    if (!m_bAvailable)
        return {};
    // A failure here makes the client unavailable, yet the connection is still asked for.
    const std::string firmId = GetFirmAndUserData();
    std::string texts[4];
    long resultCode = 0;
    const HRESULT hr = Call([&] {
        return m_customerAuthority->GetFirmConnectionString(firmId, kProductId, texts[0], texts[1], texts[2], texts[3],
                                                            resultCode);
    });
    if (FAILED(hr)) {
        CXLogPPErrorF("_com_error caught, HRESULT = %d, unable to execute GetFirmConnectionString sucessfully",
                      static_cast<int>(hr));
        m_bAvailable = false;
        return {};
    }
    if (resultCode != 0) {
        CXLogPPErrorF("Error Result, ResultCode = %ld, unable to execute GetFirmConnectionString sucessfully with "
                      "FirmId: '%s'",
                      resultCode, firmId.c_str());
        m_bAvailable = false;
        return {};
    }
    // Selector 2 picks texts[1], the server. A selector outside 1 to 4 gives an empty text, though
    // the services have been called by then.
    return selector >= 1 && selector <= 4 ? texts[selector - 1] : std::string();
}

std::string CFirmInformationClient::GetFirmFolder()
{
    if (!m_bAvailable)
        return {};
    // If this lookup fails, the folder is still requested, with an empty id. A folder that comes
    // back is returned, but the client stays unavailable afterwards.
    const std::string firmId = GetFirmAndUserData();
    std::string folder;
    long resultCode = 0;
    const HRESULT hr = Call([&] { return m_customerAuthority->GetFirmFolder(firmId, folder, resultCode); });
    if (FAILED(hr)) {
        CXLogPPErrorF("_com_error caught, HRESULT = %d, unable to execute GetFirmConnectionString sucessfully",
                      static_cast<int>(hr));
        m_bAvailable = false;
        return {};
    }
    if (resultCode != 0) {
        CXLogPPErrorF("Error Result, ResultCode = %ld, unable to execute GetFirmConnectionString with FirmId: '%s'",
                      resultCode, firmId.c_str());
        m_bAvailable = false;
        return {};
    }
    return folder;
}

// Only the pointer is kept, not the answer: while the client is available, each call asks the
// service again.
bool IsHostedSolution()
{
    if (!g_hostedClient)
        g_hostedClient = &CFirmInformationClient::Instance();
    return g_hostedClient->IsHostedSolution();
}
