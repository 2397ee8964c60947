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
    std::string name;
    std::vector<Value> values;
    std::map<std::string, std::unique_ptr<Node>, NoCaseLess> subkeys;

    Value* FindValue(const std::string& valueName);
    const Value* FindValue(const std::string& valueName) const;
    void SetValue(const std::string& valueName, DWORD type, std::vector<BYTE> data);
    bool DeleteValue(const std::string& valueName);
    Node* Child(const std::string& childName) const;
    Node& ChildOrCreate(const std::string& childName, bool* created);
    std::unique_ptr<Node> Clone() const;
};

using Path = std::vector<std::string>;

// The parts of a backslash path; empty parts (leading, trailing, doubled backslashes) dropped.
Path SplitPath(const char* path);
std::string JoinPath(const Path& path);
Node* Find(Node& root, const Path& path);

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
// value lines. False with "line N: why" in error on the first fault.
bool ParseText(const std::string& text, std::vector<TextKey>& keys, std::string& error);

// The signature line that begins every hive file.
extern const char* const kSignature;

// The node and everything below it, depth first, as key blocks whose headers start with the
// given full name ("HKEY_CURRENT_USER\Software"); lines end in CR LF.
void FormatTree(const Node& node, const std::string& fullName, std::string& out);

// A value line's text after "=" ("\"text\"", "dword:00000102", "hex(7):61,00,00").
std::string FormatValueData(const Value& value);
// A quoted name or text with backslashes and double quotes escaped.
std::string Quote(const std::string& text);

} // namespace tavrel::reg
