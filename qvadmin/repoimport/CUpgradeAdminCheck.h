#pragma once
// Whether credentials name an administrator of the old repository's firm: an active user
// holding permission "ADM" of service "TM" there. Prepare reads the administrators once;
// IsAdministrator looks the credentials up. The password is never logged.
#include "foundation/text/LIdent.h"
#include "foundation/text/LString.h"
#include "foundation/text/TPtr.h"
#include "repositorydb/model/QvdbRepository.h"

#include <string>
#include <vector>

class CUpgradeAdminCheck {
public:
    enum class EPrepare { Ready, NoAdministrators, Failed };
    static constexpr const char* kNoAdministrators =
        "Unable to continue.\nThere are no administrative users defined in the old repository.";

    // Failed: a factory or the firm is missing (logged). NoAdministrators: logged and the
    // message shown.
    EPrepare Prepare(QVFC::TPtr<QVDB::IFactoryBuilder>& oldBuilder);
    bool IsAdministrator(const QVFC::LString& userName, const QVFC::LString& password);

private:
    QVFC::TPtr<QVDB::IFactoryBuilder> m_builder;
    std::vector<QVFC::LIdent> m_admins;
};
