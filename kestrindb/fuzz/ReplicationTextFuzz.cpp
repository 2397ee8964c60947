// Names and titles from an offline case, which anybody may have written, composed into the
// replication reports and the process messages. Every text shows the name exactly as it
// stands: a format sign in a name is data, never a format.
#include "fileutil/progress/ProcessInformationMgr.h"
#include "kestrindb/content/AnnotationData.h"
#include "kestrindb/replication/CKestrinDBProcMessages.h"
#include "kestrindb/replication/CReplicateMsgs.h"
#include "kestrindb/annotations/CSourceInfo.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

using fuzzsupport::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using KestrinReplication::CReplicateMsgs;
    // Two texts split at the first NUL, as C strings end there.
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t nul = all.find('\0');
    const std::string name = all.substr(0, nul);
    const std::string other = nul == std::string::npos ? std::string() : all.substr(nul + 1).c_str();

    Check(CReplicateMsgs::GetInsertNewContent(12, name.c_str(), 1, 2).str() ==
              "New Document named '" + name + "' successfully replicated to the network.",
          "insert text", name);
    Check(CReplicateMsgs::GetFailAnnoKeyFactAssociationSpec(name.c_str(), other.c_str(), "3").str() ==
              "A key fact [" + name + "] could not be associated with an annotation in content named [" + other +
                  "] at location [3]; it is most likely that an online user has deleted the source.",
          "link text", name);
    Check(CReplicateMsgs::GetInsertNewCustomPropertyData(name.c_str(), other.c_str()).str().find(name) !=
              std::string::npos || name.empty(),
          "resource text", name);

    ProcInfoMgmt::CCaseProcInfoMgr list;
    CKestrinDBProcMessages messages(&list);
    CAnnotationData annotation;
    annotation.m_strComments = name;
    annotation.AddIssueName(other, 1);
    annotation.m_nPrimaryIssue = 0;
    Check(messages.AddAnnotationInfo(7, &annotation, name.c_str(), ProcInfoMgmt::eWarning).str() ==
              "Annotation Information\r\nID: 7\r\nComments: " + name + "\r\nIssue Name: " +
                  annotation.GetIssueName(0).str() + "\r\n",
          "annotation text", name);
    messages.AddReplicationFailure(name.c_str());
    Check(list.Size() == 2, "entries", name);

    CSourceInfo source;
    source.m_nContentType = 12;
    source.SetTitle(name);
    Check(source.GetDisplayText().str() == "0  " + name, "display text", name);
    return 0;
}
