#pragma once
// The word-index engine of the administration program: a case's build over its open case
// database through the word index's case-database delegate, the document synchronisation, a
// search client on the case's word-index folder and the build entry point. The program installs
// one at start-up (SetWordIndexEngine).
#include "qvadmin/document/IWordIndexEngine.h"

class CCaseWordIndexEngine : public IWordIndexEngine {
public:
    std::unique_ptr<IWordIndexBuildSession> BeginBuild(CKestrinDB& database) override;
};
