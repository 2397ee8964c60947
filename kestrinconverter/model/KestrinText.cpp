/*
 * Replaces line-breaking characters with blanks, searches a list from its start without regard to
 * case, and tests for characters that end a word; the three functions keep no state and do not
 * call each other.
 */
#include "kestrinconverter/model/KestrinText.h"

#include "platform/ado/sqlite/CaseFold.h"

#include <cstring>

namespace KestrinConv {

std::string FlattenText(const std::string& text)
{
    std::string out = text;
    for (char& c : out) {
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    }
    return out;
}

int FindText(const std::vector<std::string>& strings, const std::string& text)
{
    for (size_t i = 0; i < strings.size(); ++i) {
        if (ado::CompareCaseBlind(strings[i], text) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

bool IsWordEnd(char c)
{
    return c == '\0' || (c != '\0' && std::strchr("\n ),.:;?]}", c) != nullptr);
}

} // namespace KestrinConv
