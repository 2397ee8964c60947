// Attribute lists from registrations and replies on the network. A list that parses is written
// by the agent as a list that parses to the same attributes; selecting, merging and removing
// by tag patterns from the same input work on any list.
#include "platform/fuzzsupport/FuzzSupport.h"
#include "platform/slp/SlpText.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using fuzzsupport::Check;

// The input: an attribute list, and after a line feed a list of tag patterns.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\n');
    const std::string list = input.substr(0, cut);
    const std::string tags = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    std::vector<slp::Attribute> attributes;
    if (!slp::ParseAttributes(list, attributes))
        return 0;
    const std::string written = slp::FormatAttributes(attributes);
    std::vector<slp::Attribute> again;
    Check(slp::ParseAttributes(written, again), "a written attribute list does not parse:", written);
    Check(again.size() == attributes.size(), "a written attribute list has another number of attributes:", written);
    for (size_t i = 0; i < attributes.size(); ++i) {
        Check(slp::EqualFolded(again[i].tag, attributes[i].tag), "a written attribute has another tag:", written);
        Check(again[i].keyword == attributes[i].keyword && again[i].values == attributes[i].values,
              "a written attribute has other values:", written);
    }

    std::vector<slp::Attribute> selected = slp::SelectAttributes(attributes, tags);
    Check(selected.size() <= attributes.size(), "selection adds attributes");
    std::vector<slp::Attribute> merged = attributes;
    slp::MergeAttributes(merged, selected);
    Check(merged.size() == attributes.size(), "merging a selection of a list into it changes its size");
    slp::RemoveAttributes(merged, tags);
    (void)slp::FormatAttributes(merged);

    std::string escaped, plain;
    for (bool isTag : {false, true})
        if (slp::Escape(list, isTag, escaped)) {
            Check(slp::Unescape(escaped, isTag, plain) && plain == list, "escaped text does not unescape to itself", escaped);
        }
    return 0;
}
