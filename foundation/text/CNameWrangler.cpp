#include "foundation/text/CNameWrangler.h"

#include <vector>

namespace QVFC {

namespace {
LString Joined(const std::vector<LString>& pieces, size_t from, size_t to, const char* separator)
{
    LString out;
    for (size_t i = from; i < to; ++i) {
        if (i > from)
            out += separator;
        out += pieces[i];
    }
    return out;
}
} // namespace

void CNameWrangler::GetNameString(const LString& first, const LString& last, LString& name, int format)
{
    name.clear();
    Trace(LString::Formatted("GetNameString fmt:%d first:%s last:%s", format, first.c_str(), last.c_str()));
    if (first.empty())
        name = last;
    else if (last.empty())
        name = first;
    else if (format == 2)
        name = first + " " + last;
    else
        name = last + ", " + first;
    name.TrimLeft();
    name.TrimRight();
    Trace(LString::Formatted("GetNameString namestring:%s", name.c_str()));
}

void CNameWrangler::ParseNameString(const LString& name, LString& first, LString& last)
{
    first.clear();
    last.clear();
    Trace(LString::Formatted("ParseNameString name:%s", name.c_str()));
    std::vector<LString> pieces;
    if (name.find(',') != std::string::npos) {
        Trace("ParseNameString found comma format");
        name.Tokenize(",", pieces);
        if (!pieces.empty()) {
            last = pieces.front();
            first = Joined(pieces, 1, pieces.size(), ",");
        }
    } else if (name.find(' ') != std::string::npos) {
        Trace("ParseNameString found space format");
        name.Tokenize(" ", pieces);
        if (!pieces.empty()) {
            last = pieces.back();
            first = Joined(pieces, 0, pieces.size() - 1, " ");
        }
    } else {
        last = name;
    }
    first.TrimLeft();
    first.TrimRight();
    last.TrimLeft();
    last.TrimRight();
    Trace(LString::Formatted("ParseNameString first:%s last:%s", first.c_str(), last.c_str()));
}

} // namespace QVFC
