#pragma once
// The foundation's object for one file named by a path: the path is taken exactly as given,
// Delete has no test run, and nothing is logged. Otherwise as FileOp.
#include "foundation/files/FileOpCore.h"

namespace QVFC {

class LFileOp : public FileOpCore {
public:
    LFileOp() = default;
    explicit LFileOp(const char* path);
    bool SetPath(const char* path);
    bool Delete();
};

} // namespace QVFC
