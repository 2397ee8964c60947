#pragma once
// The in-memory form of a hive and its registration-text syntax.
#include "platform/win/WinTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tavrel::reg {

// Case-blind order of ASCII letters; other bytes compare as they are.
struct NoCaseLess {
    bool operator()(const std::string& a, const std::string& b) const;
};
bool EqualNoCase(const std::string& a, const std::string& b);

struct Value {
    std::string name;
    DWORD type = 0;
    std::vector<BYTE> data;
};

struct Node {
    Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;
    // Takes the tree apart level by level: its depth never becomes a depth of recursion.
    ~Node();

    std::string name;
    std::vector<Value> values;
    std::map<std::string, std::unique_ptr<Node>, NoCaseLess> subkeys;

    Value* FindValue(const std::string& valueName);
    const Value* FindValue(const std::string& valueName) const;
    void SetValue(const std::string& valueName, DWORD type, std::vector<BYTE> data);
    bool DeleteValue(const std::string& valueName);
    Node* Child(const std::string& childName) const;
    Node& ChildOrCreate(const std::string& childName, bool* created);
};

using Path = std::vector<std::string>;

// The parts of a backslash path; empty parts (leading, trailing, doubled backslashes) dropped.
Path SplitPath(const char* path);
std::string JoinPath(const Path& path);
Node* Find(Node& root, const Path& path);

// The registry's own limits, in characters as Windows counts them (UTF-16 units): a key name
// (one part of a path) of at most 255, keys at most 512 levels below their root, value names
// of at most 16383.
constexpr size_t kMaxKeyNameLength = 255;
constexpr size_t kMaxKeyDepth = 512;
constexpr size_t kMaxValueNameLength = 16383;
// The length of UTF-8 text in UTF-16 units; a byte that is no part of a UTF-8 sequence counts as one.
size_t NameLength(const std::string& utf8);
// Why a key of this path cannot exist (a name or the depth beyond the limits); empty when it can.
std::string KeyPathFault(const Path& path);
// Why a value of this name cannot exist; empty when it can.
std::string ValueNameFault(const std::string& name);

// One "[...]" block of registration text.
struct TextValue {
    std::string name;
    bool remove = false;
    DWORD type = 0;
    std::vector<BYTE> data;
};
struct TextKey {
    std::string root; // as written, "HKEY_CURRENT_USER"
    Path path;
    bool remove = false;
    std::vector<TextValue> values;
};

// Parses registration text: an optional signature line, comment lines (';'), key blocks and
// value lines. False with "line N: why" in error on the first fault, also for keys and value
// names beyond the registry's limits.
//
// The text is UTF-8, with or without a byte-order mark, or UTF-16LE with its byte-order mark
// (as the Windows registry editor writes its files). In files whose signature is
// "Windows Registry Editor Version 5.00" the data of hex(1), hex(2) and hex(7) values is
// UTF-16LE text; it is stored as UTF-8, as the narrow calls of Windows answer such values. In
// "REGEDIT4" files (the store's own) those bytes are kept as they are.
bool ParseText(const std::string& text, std::vector<TextKey>& keys, std::string& error);

// The signature line that begins every hive file.
extern const char* const kSignature;

// The node and everything below it, depth first, as key blocks whose headers start with the
// given full name ("HKEY_CURRENT_USER\Software"); lines end in CR LF. Needs no more stack for
// a deep tree than for a flat one.
void FormatTree(const Node& node, const std::string& fullName, std::string& out);

// A value line's text after "=" ("\"text\"", "dword:00000102", "hex(7):61,00,00").
std::string FormatValueData(const Value& value);
// A quoted name or text with backslashes and double quotes escaped.
std::string Quote(const std::string& text);

} // namespace tavrel::reg
