#pragma once
// A hosted installation's two services as the tests set them up: the firm's id, whether the
// installation is hosted, which service exists, the connection code; every call is counted.
#include "qvadmin/base/CFirmInformationClient.h"

#include <memory>
#include <string>

namespace admintest {

struct FakeHostedServices : IHostedServicesProvider, IFirmInformation, ICustomerAuthorityService,
                      std::enable_shared_from_this<FakeHostedServices> {
    std::string firm = "FIRM1";
    std::string firmFolder; // the firm's folder; "/srv/<firm>" when empty
    bool haveFirm = true, haveAuthority = true;
    VARIANT_BOOL hosted = VARIANT_TRUE;
    long connectionCode = 0;
    int calls = 0;

    HRESULT CreateFirmInformation(std::shared_ptr<IFirmInformation>& s) override
    {
        if (!haveFirm)
            return static_cast<HRESULT>(0x80040154u);
        s = shared_from_this();
        return S_OK;
    }
    HRESULT CreateCustomerAuthorityService(std::shared_ptr<ICustomerAuthorityService>& s) override
    {
        if (!haveAuthority)
            return static_cast<HRESULT>(0x80040154u);
        s = shared_from_this();
        return S_OK;
    }
    HRESULT GetFirmAndUserData(std::string& firmId, std::string& userData, long& code) override
    {
        ++calls;
        firmId = firm;
        userData = "unused";
        code = 0;
        return S_OK;
    }
    HRESULT IsHostedSolution(VARIANT_BOOL& flag, long& code) override
    {
        ++calls;
        flag = hosted;
        code = 0;
        return S_OK;
    }
    HRESULT GetFirmConnectionString(const std::string& firmId, const std::string& product, std::string& database,
                                    std::string& server, std::string& instance, std::string& fourth, long& code) override
    {
        ++calls;
        database = "db-" + firmId + "-" + product;
        server = "server";
        instance = "instance";
        fourth = "fourth";
        code = connectionCode;
        return S_OK;
    }
    HRESULT GetFirmFolder(const std::string& firmId, std::string& folder, long& code) override
    {
        ++calls;
        folder = firmFolder.empty() ? "/srv/" + firmId : firmFolder;
        code = 0;
        return S_OK;
    }
};

} // namespace admintest
