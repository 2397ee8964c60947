// LDAPv3 search filters in service requests from the network, matched against registered
// attributes. Any filter text parses or is refused without fault, and the combinations of a
// filter that parses mean what they say.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/slp/SlpText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using fuzzsupport::Check;

// The input: a filter, and after a line feed the attribute list it is matched against.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    const std::string text = input.substr(0, cut);
    std::vector<slp::Attribute> attributes;
    if (cut != std::string::npos && !slp::ParseAttributes(input.substr(cut + 1), attributes))
        attributes.clear();
    if (attributes.empty())
        slp::ParseAttributes("(name=Main Repository),(version=7),(engine=pg,sqlite),secure,(size=-12)", attributes);

    std::unique_ptr<slp::Filter> filter = slp::ParseFilter(text);
    if (!filter)
        return 0;
    const bool matches = filter->Matches(attributes);

    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos || text[first] != '(')
        return 0;
    std::unique_ptr<slp::Filter> negated = slp::ParseFilter("(!" + text + ")");
    Check(negated && negated->Matches(attributes) == !matches, "the negation of a filter does not match otherwise", text);
    std::unique_ptr<slp::Filter> both = slp::ParseFilter("(&" + text + text + ")");
    Check(both && both->Matches(attributes) == matches, "a filter and itself matches otherwise than the filter", text);
    std::unique_ptr<slp::Filter> either = slp::ParseFilter("(|" + text + "(!" + text + "))");
    Check(either && either->Matches(attributes), "a filter or its negation does not match", text);
    return 0;
}
