#include "repositorydb/model/QvdbCipher.h"

#include "foundation/settings/LPassword.h"

namespace QVDB {

QVFC::LString db_encrypt(const char* text, int)
{
    return QVFC::LPassword(text ? text : "", false).GetEncodedCopy();
}

QVFC::LString db_decrypt(const char* text, int)
{
    return QVFC::LPassword(text ? text : "", true).GetClearText();
}

} // namespace QVDB
