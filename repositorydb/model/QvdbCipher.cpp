/*
 * Both directions go through LPassword, whose second constructor argument says whether the text
 * given is already enciphered.
 */
#include "repositorydb/model/QvdbCipher.h"

#include "foundation/settings/LPassword.h"

namespace QVDB {

QVFC::LString db_encrypt(const QVFC::LString& text, int)
{
    return QVFC::LPassword(text, false).GetEncodedCopy();
}

QVFC::LString db_decrypt(const QVFC::LString& text, int)
{
    return QVFC::LPassword(text, true).GetClearText();
}

} // namespace QVDB
