#pragma once
// What the pages of the import case wizard choose and the import run reads: the wizard's shared
// state. The pages (CImportCaseWiz and its page logic) write it on the user-interface thread;
// the run (the last page) reads it once it has started and writes only `finished`.
#include "foundation/text/LIdent.h"
#include "qvadmin/cases/CBatchImportStatus.h"

#include <string>

class CAdminDoc;

struct SImportCaseWizState {
    // Owner mode: one owner for every case, or a prompt for each case.
    enum EOwnerMode { ePromptEachCase = 0, eOneOwnerForAll = 1 };

    CAdminDoc* document = nullptr; // the open repository's document, not owned
    bool batch = false;

    std::string sourcePath;  // full path of the chosen case file (single import)
    // Single: full path of the new case file (".qvs"); batch: the destination folder ending in
    // a path separator.
    std::string destination;
    std::string caseName;            // display name read from the case file
    std::string finalName;           // the name the case gets in the repository
    std::string comments;            // read from the case file
    std::string clientMatter;        // read from the case file
    std::string finalComments;       // for the repository entry
    std::string finalClientMatter;   // for the repository entry
    bool caseRead = false;           // the chosen case file was read
    QVFC::LIdent owner;              // repository user who will own the imported items
    int ownerMode = ePromptEachCase;
    bool managed = false;            // users and groups must be assigned by hand
    bool finished = false;           // the run has ended; the wizard may close

    // The cases of a batch with their status, kept in the transaction log "case-batch-import";
    // made (and its log opened) with the wizard, for single imports too.
    CBatchImportStatus batchStatus;
};
