/*
 * Tests the tree and the text parser below the registry calls, without a hive file. One test
 * builds a very deep tree, formats it and frees it on a thread with little stack; the other feeds
 * ParseText short malformed texts and compares the fault it reports.
 */
#include "platform/registry/RegTree.h"

#include <gtest/gtest.h>

#include <pthread.h>

using namespace tavrel::reg;

namespace {
// Runs work on a thread with a small stack, so that work whose stack use grows with its input
// fails here rather than only on inputs large enough to exhaust a normal stack.
void OnSmallStack(void (*work)(void*), void* arg)
{
    // Lives in this frame while the thread uses a pointer to it; the join below keeps the frame
    // alive until the work is done.
    struct Call {
        void (*work)(void*);
        void* arg;
    } call{work, arg};
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 128 KB over the 3000 levels of the deep tree leaves about 43 bytes a level, too little for a
    // call frame per level.
    pthread_attr_setstacksize(&attr, 128 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void* p) -> void* {
                      auto* c = static_cast<Call*>(p);
                      c->work(c->arg);
                      return nullptr;
                  },
                  &call),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}
} // namespace

TEST(RegTree, DeepTreesAreWrittenAndFreedWithoutRecursion)
{
    struct Result {
        size_t headers = 0;
        bool lastIsDeepest = false;
    } result;
    OnSmallStack(
        [](void* p) {
            auto* r = static_cast<Result*>(p);
            auto root = std::make_unique<Node>();
            Node* node = root.get();
            // Nodes made directly are not held to the 512 levels that ParseText enforces, so the
            // tree can be this deep.
            for (int i = 0; i < 3000; ++i)
                node = &node->ChildOrCreate("a", nullptr);
            node->SetValue("v", 4, {1, 0, 0, 0});
            std::string text;
            FormatTree(*root, "R", text);
            // One header for the root and one for each level gives 3001.
            for (size_t at = text.find("\r\n["); at != std::string::npos; at = text.find("\r\n[", at + 1))
                ++r->headers;
            std::string last = "\r\n[R";
            for (int i = 0; i < 3000; ++i)
                last += "\\a";
            last += "]\r\n\"v\"=dword:00000001\r\n";
            r->lastIsDeepest =
                text.size() > last.size() && text.compare(text.size() - last.size(), last.size(), last) == 0;
            // Freed here, inside the thread, so that the destructors run on the small stack too.
            root.reset();
        },
        &result);
    EXPECT_EQ(result.headers, 3001u);
    EXPECT_TRUE(result.lastIsDeepest);
}

TEST(RegTree, ArbitraryBytesGiveALineAndAFault)
{
    // Far beyond the 512 levels allowed: the parser has to answer with a fault however deep the
    // path goes.
    const std::string deep = "[HKEY_CURRENT_USER" + [] {
        std::string s;
        for (int i = 0; i < 20000; ++i)
            s += "\\a";
        return s;
    }() + "]";
    struct Case {
        std::string text;
        const char* fault; // null: parses
    } cases[] = {
        {"", nullptr},
        {"\xEF\xBB\xBF", nullptr},
        {"\xFF\xFE", nullptr},
        {"\xFF", "line 1: value line before the first key header"},
        {"[", "line 1: key header without closing ']'"},
        {"[]", "line 1: key header without a root key"},
        {"[R]\n\"", "line 2: missing closing double quote"},
        {"[R]\n\"a\\", "line 2: text ends in a lone backslash"},
        {"[R]\n@", "line 2: missing '=' after the value name"},
        {"[R]\n@=hex(", "line 2: hex data without ':'"},
        {"[R]\n@=hex():", "line 2: bad hex type '()'"},
        {"[R]\n@=hex(123456789):", "line 2: bad hex type '(123456789)'"},
        {"[R]\n@=hex:\\", "line 2: bad hexadecimal byte"},
        {"[R]\n@=hex:1,\\\n\\\n\\", "line 2: bad hexadecimal byte"},
        {"[R]\n@=hex:,", "line 2: bad hexadecimal byte"},
        {"[R]\n@=dword:", "line 2: a dword needs 1 to 8"},
        {std::string("[R]\n@=\"a\0b\"", 11), nullptr},
        {std::string("[R\0]\n", 5), nullptr},
        {"[-R]\n@=-", "line 2: value line below a key that is deleted"},
        {deep, "line 1: key nested deeper than 512 levels"},
    };
    for (const auto& c : cases) {
        std::vector<TextKey> keys;
        std::string error;
        bool ok = ParseText(c.text, keys, error);
        if (!c.fault) {
            EXPECT_TRUE(ok) << error;
        } else {
            EXPECT_FALSE(ok) << c.fault;
            // rfind from position 0 matches only at the start, so the table can give just the
            // beginning of a message.
            EXPECT_EQ(error.rfind(c.fault, 0), 0u) << error;
        }
    }
}
