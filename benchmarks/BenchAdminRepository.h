#pragma once
// The administration document over a new repository for the case benchmarks: the login kept
// where the program finds it, the factories opened, one firm and its administrator added.
#include "CorvantisDB/schema/CPasswordManagement.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/objects/LFactoryBuilderImpl.h"
#include "repositorydb/model/QvdbBusiness.h"
#include "repositorydb/model/QvdbUser.h"

#include <memory>
#include <string>

namespace benchadmin {

template <class T> QVFC::TPtr<T> Factory(CAdminDoc& doc, int kind)
{
    QVFC::TPtr<QVDB::IFactory> factory = doc.GetFactoryBuilder()->GetFactory(kind);
    return QVFC::TPtr<T>(dynamic_cast<T*>(factory.Get()));
}

// The document over the repository on that server (made already, empty); null when it
// cannot be opened.
inline std::unique_ptr<CAdminDoc> OpenFirm(const std::string& server, const std::string& user,
                                           const std::string& password, const std::string& repository)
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
    NGDB::SFactoryBuilderCreate create;
    create.pConnect = &connect;
    QVFC::TPtr<QVDB::IFactoryBuilder> builder(NGDB::NewFactoryBuilder(&create));
    if (!builder->Init(nullptr, nullptr, false))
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

} // namespace benchadmin
