#pragma once
// The file association and the Send To files, each on the stored installer handle; both
// answer 0: their failures are log lines only.
#include "platform/msi/MsiTypes.h"

class CShellActions {
public:
    static UINT InstallFileAssociation();
    static UINT InstallSendTo();
};
