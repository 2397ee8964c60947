#include "benchmarks/support/AdminRepository.h"

#include "CorvantisDB/schema/CPasswordManagement.h"
#include "benchmarks/support/Repository.h"
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/model/QvdbUser.h"

namespace benchsupport {

std::unique_ptr<CAdminDoc> OpenFirm(const std::string& server, const std::string& user, const std::string& password,
                                    const std::string& repository)
{
    qv_password_management_writer::CSqlServerPasswordWriter writer;
    std::string login, secret;
    writer.EncryptText(user, login);
    writer.EncryptText(password, secret);
    QVDB::SConnect connect(QVDB::SConnectBase::eConnectSqlServer);
    connect.m_strHost = server;
    connect.m_strDBName = repository;
    writer.WriteLoginInfo(server + "\\MSSQLSERVER", login, secret, false);
    writer.WriteLoginInfo(connect.GetFormattedHost(true, true), login, secret, false);
    QVFC::TPtr<QVDB::IFactoryBuilder> builder = StartFactories(server, repository);
    if (!builder)
        return nullptr;
    auto doc = std::make_unique<CAdminDoc>();
    if (!doc->UseFactoryBuilder(builder))
        return nullptr;
    auto businesses = Factory<QVDB::IBusinessFactory>(*doc, 1);
    QVFC::TPtr<QVDB::IBusiness> firm(dynamic_cast<QVDB::IBusiness*>(businesses->CreateEntity().Get()));
    firm->GetName() = "Firm";
    firm->GetDisplayName() = "Firm";
    doc->m_businessId = businesses->Add(firm);
    auto users = Factory<QVDB::IUserFactory>(*doc, 2);
    QVFC::TPtr<QVDB::IUser> admin(dynamic_cast<QVDB::IUser*>(users->CreateEntity().Get()));
    admin->GetUserName() = "Admin";
    admin->GetFirstName() = "Ada";
    admin->GetLastName() = "Admin";
    admin->GetState() = 'A';
    admin->GetPassword().SetClearText("pw-admin");
    doc->m_adminUserId = users->Add(admin, nullptr);
    return doc;
}

std::unique_ptr<CAdminDoc> OpenDocument(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder)
{
    auto doc = std::make_unique<CAdminDoc>();
    if (!builder || !doc->UseFactoryBuilder(builder))
        return nullptr;
    doc->LoadBusinessId();
    doc->m_bOpen = true;
    return doc;
}

} // namespace benchsupport
