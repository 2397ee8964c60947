/*
 * Keeps one process-wide index of embedded byte blocks and finds them by type, name and optional
 * engine, all three brought to the same normal form when stored and when sought. Registration
 * fills the index and FindResourceBlock reads it, falling back from the engine's entry to the
 * common one. LoadResourceString parses the string tables on first use, and again once a later
 * registration has marked them stale. One non-recursive mutex guards all of this, so code that
 * runs under the lock must not call back into these functions.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <tuple>

namespace {

// Null becomes an empty key, letters go to upper case, and a key made of digits alone loses its
// leading zeros: "007" becomes "7", "000" becomes "0", but "07a" becomes "07A".
std::string Key(const char* text)
{
    std::string key = text ? text : "";
    std::transform(key.begin(), key.end(), key.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (!key.empty() && std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c); })) {
        size_t first = key.find_first_not_of('0');
        key = first == std::string::npos ? "0" : key.substr(first);
    }
    return key;
}

using Index = std::map<std::tuple<std::string, std::string, std::string>, ResourceBlock>;

struct Store {
    std::mutex mutex;
    Index index;
    bool stringsLoaded = false;
    std::map<unsigned, std::string> strings;
};

// Function-local so that registrations made during static initialisation of any translation
// unit find it ready.
Store& TheStore()
{
    static Store store;
    return store;
}

void ParseStringTable(const ResourceBlock& block, std::map<unsigned, std::string>& strings)
{
    std::string text(reinterpret_cast<const char*>(block.data), block.size);
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#' || !std::isdigit(static_cast<unsigned char>(line[0])))
            continue;
        char* rest = nullptr;
        unsigned long id = std::strtoul(line.c_str(), &rest, 10);
        std::string raw = rest;
        // One blank separates number and text; further blanks belong to the text.
        if (!raw.empty() && (raw[0] == ' ' || raw[0] == '\t'))
            raw.erase(0, 1);
        std::string value;
        for (size_t i = 0; i < raw.size(); ++i) {
            // A character other than n, t or r after the backslash stands for itself, which covers
            // quotes and the backslash. A lone backslash at the end of the line is kept.
            if (raw[i] == '\\' && i + 1 < raw.size()) {
                char c = raw[++i];
                value += c == 'n' ? '\n' : c == 't' ? '\t' : c == 'r' ? '\r' : c;
            } else {
                value += raw[i];
            }
        }
        // The first text for a number wins, within a table and across tables, which are visited in
        // key order.
        strings.emplace(static_cast<unsigned>(id), value);
    }
}

} // namespace

TavrelResources::Registration::Registration(const char* type, const char* name, const char* engine,
                                            const unsigned char* data, size_t size)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    // The same file linked into a program twice (through two libraries) registers once.
    store.index.emplace(std::make_tuple(Key(type), Key(name), Key(engine)), ResourceBlock{data, size});
    // Makes the next LoadResourceString parse all tables again, so that it sees this block.
    store.stringsLoaded = false;
}

bool FindResourceBlock(const char* type, const char* name, ResourceBlock& out, const char* engine)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    auto find = [&](const std::string& engineKey) {
        auto it = store.index.find(std::make_tuple(Key(type), Key(name), engineKey));
        if (it == store.index.end())
            return false;
        out = it->second;
        return true;
    };
    // A miss here falls through to the entry with the empty engine key; out is written only on a
    // match.
    if (engine && *engine && find(Key(engine)))
        return true;
    return find(std::string());
}

bool FindResourceBlock(const char* type, unsigned id, ResourceBlock& out, const char* engine)
{
    return FindResourceBlock(type, std::to_string(id).c_str(), out, engine);
}

bool LoadResourceString(unsigned id, std::string& out)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> lock(store.mutex);
    if (!store.stringsLoaded) {
        store.strings.clear();
        for (const auto& [key, block] : store.index)
            if (std::get<0>(key) == "STRINGTABLE")
                ParseStringTable(block, store.strings);
        store.stringsLoaded = true;
    }
    auto it = store.strings.find(id);
    if (it == store.strings.end())
        return false;
    out = it->second;
    return true;
}
