/*
 * Checks lookup by type, number, name and engine, and the decoding of string tables, through the
 * public functions alone. No test adds entries, so each relies on resources registered during
 * static initialisation.
 */
#include "platform/resources/Resources.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Takes the length from the block, so the data needs no terminating zero.
std::string Text(const ResourceBlock& block)
{
    return std::string(reinterpret_cast<const char*>(block.data), block.size);
}

TEST(Resources, FoundByTypeAndNumberWithEngineVariants)
{
    ResourceBlock block;
    ASSERT_TRUE(FindResourceBlock("SQL", 120, block));
    EXPECT_EQ(Text(block), "SELECT 1 FROM Dual\n");
    ASSERT_TRUE(FindResourceBlock("sql", 120, block, "SQLite"));
    EXPECT_EQ(Text(block), "SELECT 1\n");
    // An engine without a text of its own gets the common one.
    ASSERT_TRUE(FindResourceBlock("SQL", 120, block, "pg"));
    EXPECT_EQ(Text(block), "SELECT 1 FROM Dual\n");
    EXPECT_FALSE(FindResourceBlock("SQL", 121, block));
    EXPECT_FALSE(FindResourceBlock("DTD", 120, block));
}

TEST(Resources, NumbersIgnoreLeadingZerosAndEmptyFilesExist)
{
    ResourceBlock block;
    ASSERT_TRUE(FindResourceBlock("DTD", 42, block));
    EXPECT_EQ(Text(block), "<!ELEMENT a (#PCDATA)>");
    ASSERT_TRUE(FindResourceBlock("DTD", "043", block));
    // An empty resource is found and has a data pointer; only its size is zero. That tells it from
    // a default ResourceBlock, whose pointer is null.
    EXPECT_EQ(block.size, 0u);
    ASSERT_NE(block.data, nullptr);
}

TEST(Resources, StringTablesDecodeEscapes)
{
    std::string text;
    ASSERT_TRUE(LoadResourceString(7, text));
    EXPECT_EQ(text, "Plain text");
    ASSERT_TRUE(LoadResourceString(8, text));
    EXPECT_EQ(text, "Two\nlines with a \"quote\"");
    EXPECT_FALSE(LoadResourceString(9, text));
}

} // namespace
