/*
 * Gives an empty login and password whatever the server named.
 */
#include "CorvantisDB/CCorvantisDB.h"

void CCorvantisDB::ReadServerLogin(const std::string& server, std::string& login, std::string& password)
{
    login.clear();
    password.clear();
}
