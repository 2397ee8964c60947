#include "kestrinconverter/model/SearchTerms.h"

#include "platform/ado/sqlite/CaseFold.h"

namespace KestrinConv {

bool IsCompoundSearchTerm(std::string term)
{
    term = ado::FoldCase(term);
    const char* blanks = " \t\r\n\v\f";
    size_t first = term.find_first_not_of(blanks);
    if (first == std::string::npos)
        return false;
    term = term.substr(first, term.find_last_not_of(blanks) - first + 1);
    if (term.find_first_of("*\"") != std::string::npos)
        return true;
    // An operator counts only with one blank on each side (" near[" needs only the first).
    for (const char* op : {" and ", " or ", " near ", " before ", " near[", " not "}) {
        if (term.find(op) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace KestrinConv
