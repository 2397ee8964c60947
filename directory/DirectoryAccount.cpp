/*
 * Checks a password in two steps: a search over the connection the settings give turns the account
 * name into exactly one DN, then a second connection is bound as that DN with the password. That
 * second bind is the verdict, and its connection is dropped at once. Refusals and COM errors both
 * come back as false with a text in failure.
 */
#include "directory/DirectoryAccount.h"

#include "directory/DirectoryConnection.h"
#include "directory/DirectoryError.h"
#include "directory/DirectoryEscape.h"
#include "directory/DirectorySearch.h"

namespace directory {

namespace {
bool Fail(std::string* failure, std::string text)
{
    if (failure)
        *failure = std::move(text);
    return false;
}
} // namespace

bool AuthenticateDirectoryAccount(const std::string& accountName, const std::string& password, std::string* failure)
{
    if (accountName.empty())
        return Fail(failure, "No account name was given.");
    if (password.empty())
        return Fail(failure, "An empty password is not accepted.");
    try {
        const DirectorySettings settings = ReadDirectorySettings();
        std::shared_ptr<CDirectoryConnection> connection = CDirectoryConnection::Open(settings);
        std::string base = settings.base;
        if (base.empty())
            base = connection->ReadRootNamingContext();
        SearchRequest request;
        request.base = base;
        request.filter = "(&(objectClass=user)(objectCategory=person)(sAMAccountName=" + EscapeFilterValue(accountName) + "))";
        request.attributes = {"sAMAccountName"};
        // Two rows are enough to tell a unique name from an ambiguous one.
        request.sizeLimit = 2;
        CDirectorySearch search(connection, request);
        if (search.NextRow() != S_OK)
            return Fail(failure, "No directory account has the name " + accountName + ".");
        const std::string dn = search.Row().Dn();
        if (search.NextRow() == S_OK)
            return Fail(failure, "More than one directory account has the name " + accountName + ".");
        // OpenAs raises when the bind is refused, so the next line is reached only with an
        // accepted password.
        CDirectoryConnection::OpenAs(settings, dn, password);
        return true;
    } catch (const _com_error& e) {
        return Fail(failure, e.Description());
    }
}

} // namespace directory
