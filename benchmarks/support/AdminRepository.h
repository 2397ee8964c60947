#pragma once
// The administration document over a repository for the administration benchmarks: over a new
// one with its firm and administrator, or over the factories of one already made.
#include "foundation/text/TPtr.h"
#include "qvadmin/document/CAdminDoc.h"
#include "repositorydb/model/QvdbRepository.h"

#include <memory>
#include <string>

namespace benchsupport {

template <class T> QVFC::TPtr<T> Factory(CAdminDoc& doc, int kind)
{
    QVFC::TPtr<QVDB::IFactory> factory = doc.GetFactoryBuilder()->GetFactory(kind);
    return QVFC::TPtr<T>(dynamic_cast<T*>(factory.Get()));
}

// The document over the repository on that server (made already, empty), the login kept where
// the program finds it, one firm and its administrator added; null when it cannot be opened.
std::unique_ptr<CAdminDoc> OpenFirm(const std::string& server, const std::string& user, const std::string& password,
                                    const std::string& repository);

// The document over the factories as the program opens it: the firm's number read, the document
// open. Null when the factories are none or incomplete.
std::unique_ptr<CAdminDoc> OpenDocument(const QVFC::TPtr<QVDB::IFactoryBuilder>& builder);

} // namespace benchsupport
