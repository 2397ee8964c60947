#pragma once
// Maps of texts to texts whose keys compare as the C library's case-blind comparison does.
#include "foundation/text/LString.h"

#include <map>
#include <strings.h>

namespace QVFC {

struct LStringNoCaseLess {
    bool operator()(const LString& a, const LString& b) const { return ::strcasecmp(a.c_str(), b.c_str()) < 0; }
};
using LNoCaseStringMap = std::map<LString, LString, LStringNoCaseLess>;

} // namespace QVFC
