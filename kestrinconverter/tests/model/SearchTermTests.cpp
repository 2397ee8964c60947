// Compound search terms against plain words and phrases.
#include "kestrinconverter/model/SearchTerms.h"

#include <gtest/gtest.h>

using KestrinConv::IsCompoundSearchTerm;

TEST(SearchTerms, CompoundOrPlain)
{
    struct Case { const char* term; bool compound; };
    const Case cases[] = {
        {"Smith AND Jones", true},
        {"andrew", false},
        {"oregon", false},
        {"and jones", false},          // the trimmed operator is lost
        {"  smith and  ", false},
        {"smith near[5] jones", true},
        {"smith near jones", true},
        {"smith  and  jones", true},   // still one blank on each side
        {"smith and\tjones", false},
        {"exhib*", true},
        {"\"quoted phrase\"", true},
        {"smith OR jones", true},
        {"smith before jones", true},
        {"smith NOT jones", true},
        {"smith andjones", false},
        {"", false},
        {"   ", false},
        {"ÉLAN AND ÉTÉ", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsCompoundSearchTerm(c.term), c.compound) << c.term;
}
