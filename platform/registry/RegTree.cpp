/*
 * Holds registry keys as a tree of nodes and converts between that tree and the text of
 * registration files. ParseText decodes raw bytes, splits them into lines and builds a flat list
 * of key blocks, with ReadQuoted taking names and ParseData what follows the '='; it changes no
 * tree. FormatTree goes the other way and writes each value through FormatValueData, whose forms
 * ParseData reads back to the same type and bytes. NoCaseLess and EqualNoCase both rest on Fold,
 * so ordering and equality agree on which names are the same.
 */
#include "platform/registry/RegTree.h"
#include "platform/win/Utf8.h"

#include "platform/win/HexDigits.h"

#include <cstdio>
#include <cstring>

namespace tavrel::reg {

const char* const kSignature = "REGEDIT4";

namespace {
// Folds ASCII letters only, whatever the locale. Bytes of longer UTF-8 sequences pass unchanged,
// so "É" and "é" remain different names.
char Fold(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Trim(const std::string& s)
{
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return std::string();
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Reads a quoted text starting at s[pos] == '"'; pos ends after the closing quote.
bool ReadQuoted(const std::string& s, size_t& pos, std::string& out, std::string& why)
{
    out.clear();
    ++pos;
    while (pos < s.size()) {
        char c = s[pos++];
        if (c == '"')
            return true;
        if (c == '\\') {
            if (pos >= s.size()) {
                why = "text ends in a lone backslash";
                return false;
            }
            char n = s[pos++];
            // Only the two escapes Quote writes are known. "C:\temp" with a single backslash is
            // therefore refused rather than read with a character lost.
            if (n != '\\' && n != '"') {
                why = std::string("unknown escape \\") + n + " (write a backslash as \\\\)";
                return false;
            }
            out += n;
        } else {
            out += c;
        }
    }
    why = "missing closing double quote";
    return false;
}

// Reads bytes of one or two digits parted by commas, with blanks anywhere: "0a, f" gives 0A 0F.
// Empty text is valid and means no data, but a comma with nothing after it is a fault.
bool ParseHexBytes(const std::string& s, std::vector<BYTE>& out, std::string& why)
{
    out.clear();
    std::string body;
    for (char c : s)
        if (c != ' ' && c != '\t')
            body += c;
    if (body.empty())
        return true;
    size_t pos = 0;
    while (true) {
        size_t comma = body.find(',', pos);
        std::string item = body.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
        if (item.empty() || item.size() > 2 || HexNibbleValue(item[0]) < 0 ||
            (item.size() == 2 && HexNibbleValue(item[1]) < 0)) {
            why = "bad hexadecimal byte"; // the data itself is never echoed: it may be a secret
            return false;
        }
        int v = HexNibbleValue(item[0]);
        if (item.size() == 2)
            v = v * 16 + HexNibbleValue(item[1]);
        out.push_back(static_cast<BYTE>(v));
        if (comma == std::string::npos)
            return true;
        pos = comma + 1;
    }
}

// Turns the trimmed text after '=' into a type and bytes, chosen by how it starts: "-" deletes the
// value, a quote begins a string, "dword:" a number, "hex" raw bytes. The prefixes are matched in
// lower case only.
bool ParseData(const std::string& rest, TextValue& value, std::string& why)
{
    if (rest == "-") {
        value.remove = true;
        return true;
    }
    if (!rest.empty() && rest[0] == '"') {
        size_t pos = 0;
        std::string text;
        if (!ReadQuoted(rest, pos, text, why))
            return false;
        if (!Trim(rest.substr(pos)).empty()) {
            why = "text after the closing double quote";
            return false;
        }
        value.type = 1; // REG_SZ
        value.data.assign(text.begin(), text.end());
        // The terminating zero is part of a string value's data; FormatValueData takes it off
        // again.
        value.data.push_back(0);
        return true;
    }
    if (rest.compare(0, 6, "dword:") == 0) {
        std::string digits = Trim(rest.substr(6));
        // Eight digits fill 32 bits exactly, so the loop below cannot overflow.
        if (digits.empty() || digits.size() > 8) {
            why = "a dword needs 1 to 8 hexadecimal digits";
            return false;
        }
        uint32_t v = 0;
        for (char c : digits) {
            int h = HexNibbleValue(c);
            if (h < 0) {
                why = "bad hexadecimal digit in dword";
                return false;
            }
            v = v * 16 + static_cast<uint32_t>(h);
        }
        value.type = 4; // REG_DWORD
        // Stored low byte first whatever the machine's own order: "dword:1f" becomes 1F 00 00 00.
        value.data = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                      static_cast<BYTE>(v >> 24)};
        return true;
    }
    if (rest.compare(0, 3, "hex") == 0) {
        size_t colon = rest.find(':');
        if (colon == std::string::npos) {
            why = "hex data without ':'";
            return false;
        }
        std::string kind = rest.substr(3, colon - 3);
        DWORD type = 3; // REG_BINARY
        if (!kind.empty()) {
            // kind is what stands between "hex" and ':', for example "(7)". Three characters are
            // the least that hold a digit between the brackets, so "hex():" is refused here.
            if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')') {
                why = "bad hex type '" + kind + "'";
                return false;
            }
            std::string t = kind.substr(1, kind.size() - 2);
            if (t.empty() || t.size() > 8) {
                why = "bad hex type '" + kind + "'";
                return false;
            }
            // The type number is hexadecimal as well: "hex(10):" means type 16. FormatValueData
            // prints it with %x to match.
            type = 0;
            for (char c : t) {
                int h = HexNibbleValue(c);
                if (h < 0) {
                    why = "bad hex type '" + kind + "'";
                    return false;
                }
                type = type * 16 + static_cast<DWORD>(h);
            }
        }
        value.type = type;
        return ParseHexBytes(rest.substr(colon + 1), value.data, why);
    }
    why = "unknown kind of value data";
    return false;
}

// Tells whether string data survives the quoted form: one zero at the very end, none before it,
// and no line break, which would split the line. Other string data has to be written as hex.
bool IsPlainText(const Value& v)
{
    if (v.data.empty() || v.data.back() != 0)
        return false;
    for (size_t i = 0; i + 1 < v.data.size(); ++i)
        if (v.data[i] == 0 || v.data[i] == '\r' || v.data[i] == '\n')
            return false;
    return true;
}

// The text of a registration file as UTF-8: a UTF-8 byte-order mark is dropped, UTF-16LE text
// (known by its byte-order mark) is converted. False with "line N: why" on a fault.
bool DecodeText(const std::string& raw, std::string& text, std::string& error)
{
    // The length is given explicitly, so exactly two bytes of the mark are compared.
    auto starts = [&](const char* mark) { return raw.compare(0, 2, mark, 2) == 0; };
    if (raw.size() >= 2 && starts("\xFE\xFF")) {
        error = "line 1: big-endian UTF-16 text is not read";
        return false;
    }
    if (raw.size() < 2 || !starts("\xFF\xFE")) {
        text = raw.compare(0, 3, "\xEF\xBB\xBF") == 0 ? raw.substr(3) : raw;
        return true;
    }
    const size_t bytes = raw.size() - 2;
    text.clear();
    const bool whole =
        Utf16LeToUtf8(reinterpret_cast<const unsigned char*>(raw.data()) + 2, bytes / 2, text, Utf16Zero::Kept);
    // An odd last byte is left out of the conversion by bytes / 2 and caught here: 7 bytes convert
    // as 3 units and are then refused.
    if (whole && bytes % 2 == 0)
        return true;
    // The line to report is found by counting the line feeds in the text converted so far.
    size_t line = 1;
    for (char c : text)
        line += c == '\n';
    error = "line " + std::to_string(line) + ": UTF-16 text " +
            (whole ? "of an odd number of bytes" : "with an unpaired surrogate");
    return false;
}

// The value kinds whose data Windows keeps as UTF-16 text and converts for its narrow calls.
bool IsTextType(DWORD type)
{
    return type == 1 || type == 2 || type == 7; // REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ
}
} // namespace

// Compares byte by byte after folding, and a name that is the beginning of another comes first:
// "ab" < "ABC". Equal names in different case are less in neither direction, which makes them one
// key in an ordered container.
bool NoCaseLess::operator()(const std::string& a, const std::string& b) const
{
    size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes from 80 up sort after ASCII on platforms where char is signed
        // too.
        unsigned char x = static_cast<unsigned char>(Fold(a[i]));
        unsigned char y = static_cast<unsigned char>(Fold(b[i]));
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i]))
            return false;
    return true;
}

Value* Node::FindValue(const std::string& valueName)
{
    for (auto& v : values)
        if (EqualNoCase(v.name, valueName))
            return &v;
    return nullptr;
}

const Value* Node::FindValue(const std::string& valueName) const
{
    // The const_cast only shares the search; nothing is modified, and the result is const again
    // for the caller.
    return const_cast<Node*>(this)->FindValue(valueName);
}

// An existing value keeps its place and the spelling of its name; only type and data are replaced.
// A new one goes to the end, so values stay in the order they were first set. Adding may move the
// vector, which ends the validity of pointers from FindValue.
void Node::SetValue(const std::string& valueName, DWORD type, std::vector<BYTE> data)
{
    if (Value* v = FindValue(valueName)) {
        v->type = type;
        v->data = std::move(data);
        return;
    }
    values.push_back(Value{valueName, type, std::move(data)});
}

bool Node::DeleteValue(const std::string& valueName)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (EqualNoCase(it->name, valueName)) {
            values.erase(it);
            return true;
        }
    return false;
}

Node* Node::Child(const std::string& childName) const
{
    auto it = subkeys.find(childName);
    return it == subkeys.end() ? nullptr : it->second.get();
}

// A key found keeps the spelling it was created with, even when childName differs in case. created
// may be null.
Node& Node::ChildOrCreate(const std::string& childName, bool* created)
{
    auto it = subkeys.find(childName);
    if (it != subkeys.end()) {
        if (created)
            *created = false;
        return *it->second;
    }
    auto node = std::make_unique<Node>();
    node->name = childName;
    // Taken before the pointer is moved into the map; the move passes on ownership but leaves the
    // node where it is, so the reference stays valid.
    Node& ref = *node;
    subkeys.emplace(childName, std::move(node));
    if (created)
        *created = true;
    return ref;
}

// Takes the tree apart with a list instead of recursion, so a deeply nested tree cannot exhaust
// the stack. Each node gives its children to pending before it dies, and its own destructor then
// finds no sub-keys left.
Node::~Node()
{
    std::vector<std::unique_ptr<Node>> pending;
    for (auto& entry : subkeys)
        pending.push_back(std::move(entry.second));
    subkeys.clear();
    while (!pending.empty()) {
        std::unique_ptr<Node> node = std::move(pending.back());
        pending.pop_back();
        for (auto& entry : node->subkeys)
            pending.push_back(std::move(entry.second));
        node->subkeys.clear();
    }
}

// Empty parts are dropped, so leading, trailing and doubled backslashes do not matter: "\A\\B\"
// gives A and B. Null gives an empty path, which Find answers with the root itself.
Path SplitPath(const char* path)
{
    Path parts;
    if (!path)
        return parts;
    std::string part;
    for (const char* p = path; *p; ++p) {
        if (*p == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += *p;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

std::string JoinPath(const Path& path)
{
    std::string out;
    for (const auto& p : path) {
        if (!out.empty())
            out += '\\';
        out += p;
    }
    return out;
}

Node* Find(Node& root, const Path& path)
{
    Node* node = &root;
    for (const auto& part : path) {
        node = node->Child(part);
        if (!node)
            return nullptr;
    }
    return node;
}

// Counts a UTF-8 name in UTF-16 units, the measure the length limits are applied to. "é" is two
// bytes but counts 1; the four bytes F0 9F 98 80 count 2, as they need a surrogate pair.
size_t NameLength(const std::string& utf8)
{
    size_t n = 0;
    for (size_t i = 0; i < utf8.size();) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        // The first byte gives the length of the sequence. Continuation bytes and bytes that start
        // no valid sequence count as single characters, so len is at least 1 and the loop moves
        // on.
        size_t len = c < 0xC2 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : c < 0xF5 ? 4 : 1;
        size_t k = 1;
        while (k < len && i + k < utf8.size() && (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80)
            ++k;
        if (k < len) // not a whole sequence: each byte counts
            len = 1;
        n += len == 4 ? 2 : 1;
        i += len;
    }
    return n;
}

// Answers why a path breaks the limits, or an empty string when it keeps them. Depth counts the
// parts below the root key, which is not in the path.
std::string KeyPathFault(const Path& path)
{
    if (path.size() > kMaxKeyDepth)
        return "key nested deeper than " + std::to_string(kMaxKeyDepth) + " levels";
    for (const auto& part : path)
        if (NameLength(part) > kMaxKeyNameLength)
            return "key name longer than " + std::to_string(kMaxKeyNameLength) + " characters";
    return std::string();
}

std::string ValueNameFault(const std::string& name)
{
    if (NameLength(name) > kMaxValueNameLength)
        return "value name longer than " + std::to_string(kMaxValueNameLength) + " characters";
    return std::string();
}

// The counterpart of ReadQuoted: it escapes exactly the two characters that function accepts after
// a backslash.
std::string Quote(const std::string& text)
{
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// Picks the most readable form that loses nothing. String data that is not plain text and a dword
// that is not four bytes long fall through to hex with their type, such as "hex(4):01,02".
std::string FormatValueData(const Value& value)
{
    char buf[16];
    if (value.type == 1 && IsPlainText(value))
        return Quote(std::string(value.data.begin(), value.data.end() - 1));
    if (value.type == 4 && value.data.size() == 4) {
        // The top byte is cast before the shift, because 80 or more shifted by 24 does not fit a
        // signed int. The bytes 1F 00 00 00 give "dword:0000001f".
        uint32_t v = value.data[0] | (value.data[1] << 8) | (value.data[2] << 16) |
                     (static_cast<uint32_t>(value.data[3]) << 24);
        std::snprintf(buf, sizeof buf, "%08x", v);
        return std::string("dword:") + buf;
    }
    std::string out;
    if (value.type == 3) {
        out = "hex:";
    } else {
        std::snprintf(buf, sizeof buf, "hex(%x):", value.type);
        out = buf;
    }
    for (size_t i = 0; i < value.data.size(); ++i) {
        if (i > 0) {
            out += ',';
            // After every 25 bytes the line ends in a backslash and goes on indented; ParseText
            // removes both when it joins the lines.
            if (i % 25 == 0)
                out += "\\\r\n  ";
        }
        std::snprintf(buf, sizeof buf, "%02x", value.data[i]);
        out += buf;
    }
    return out;
}

// Appends the node and all keys below it, each parent before its children. It writes no signature
// line; out may already hold text.
void FormatTree(const Node& node, const std::string& fullName, std::string& out)
{
    struct Pending {
        const Node* node;
        std::string name;
    };
    // An explicit stack in place of recursion, for the same reason as in the destructor: depth
    // costs heap, not call stack.
    std::vector<Pending> stack{{&node, fullName}};
    while (!stack.empty()) {
        Pending item = std::move(stack.back());
        stack.pop_back();
        out += "\r\n[" + item.name + "]\r\n";
        for (const auto& v : item.node->values)
            out += (v.name.empty() ? std::string("@") : Quote(v.name)) + "=" + FormatValueData(v) + "\r\n";
        // Pushed in reverse, so the sub-keys come out in name order.
        for (auto it = item.node->subkeys.rbegin(); it != item.node->subkeys.rend(); ++it)
            stack.push_back({it->second.get(), item.name + "\\" + it->second->name});
    }
}

// Appends the file's key blocks to keys without clearing it first. On a fault, keys may already
// hold the blocks before the faulty line, so a caller must not use them after false.
bool ParseText(const std::string& raw, std::vector<TextKey>& keys, std::string& error)
{
    std::string text;
    if (!DecodeText(raw, text, error))
        return false;
    std::vector<std::string> lines;
    {
        size_t start = 0;
        // The <= lets a text that ends in a line feed yield one last empty line, which the parser
        // skips; a last line without a line feed is taken as well.
        while (start <= text.size()) {
            size_t nl = text.find('\n', start);
            std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            if (nl == std::string::npos)
                break;
            start = nl + 1;
        }
    }
    bool seenContent = false;
    bool wide = false; // a version 5 file: text data in hex form is UTF-16LE
    size_t current = 0; // 1 + index of the key block that value lines belong to
    for (size_t i = 0; i < lines.size(); ++i) {
        const size_t lineNo = i + 1;
        // lineNo is fixed before continuation lines are joined, so a fault in a long hex value
        // names the line where the value starts.
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        };
        std::string line = Trim(lines[i]);
        if (line.empty() || line[0] == ';')
            continue;
        // The signature counts only as the first line that is neither blank nor a comment. It is
        // not required: any other first line goes on to be parsed as a header or value.
        if (!seenContent) {
            seenContent = true;
            wide = line == "Windows Registry Editor Version 5.00";
            if (wide || line == kSignature)
                continue;
        }
        if (line[0] == '[') {
            // The last ']' closes the header, so a key name may itself contain brackets:
            // "[ROOT\a]b]" names the key "a]b".
            size_t close = line.rfind(']');
            if (close == std::string::npos || !Trim(line.substr(close + 1)).empty())
                return fail("key header without closing ']'");
            std::string name = line.substr(1, close - 1);
            TextKey key;
            if (!name.empty() && name[0] == '-') {
                key.remove = true;
                name.erase(0, 1);
            }
            // Without a backslash the whole name is the root and the path stays empty, so the
            // block is about the root key itself.
            size_t slash = name.find('\\');
            key.root = name.substr(0, slash);
            if (slash != std::string::npos)
                key.path = SplitPath(name.c_str() + slash + 1);
            if (key.root.empty())
                return fail("key header without a root key");
            if (std::string why = KeyPathFault(key.path); !why.empty())
                return fail(why);
            keys.push_back(std::move(key));
            current = keys.size();
            continue;
        }
        if (!current)
            return fail("value line before the first key header");
        TextValue value;
        size_t pos = 0;
        std::string why;
        // "@" leaves value.name empty, which is how the key's default value is named here.
        if (line[0] == '@') {
            pos = 1;
        } else if (line[0] == '"') {
            if (!ReadQuoted(line, pos, value.name, why))
                return fail(why);
            if (why = ValueNameFault(value.name); !why.empty())
                return fail(why);
        } else {
            return fail("a value line starts with a quoted name or @");
        }
        while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
            ++pos;
        if (pos >= line.size() || line[pos] != '=')
            return fail("missing '=' after the value name");
        std::string rest = Trim(line.substr(pos + 1));
        if (rest.compare(0, 3, "hex") == 0) {
            // Only hex data continues over lines; a quoted text has to end on its own line. For
            // "hex:01,\" followed by "  02" the backslash and the indent go, leaving "hex:01,02".
            while (!rest.empty() && rest.back() == '\\' && i + 1 < lines.size()) {
                rest.pop_back();
                rest += Trim(lines[++i]);
            }
        }
        if (!ParseData(rest, value, why))
            return fail(why);
        // Only the hex form needs converting, as quoted text was already decoded with the file. In
        // a version 5 file "hex(2):41,00,00,00" is the UTF-16 text "A" with its zero and is stored
        // as 41 00. Zeros are kept because they end and separate the strings.
        if (wide && !value.remove && rest[0] == 'h' && IsTextType(value.type)) {
            std::string utf8;
            if (value.data.size() % 2 != 0 || !Utf16LeToUtf8(value.data.data(), value.data.size() / 2, utf8, Utf16Zero::Kept))
                return fail(rest.substr(0, rest.find(':')) + " data is not UTF-16 text");
            value.data.assign(utf8.begin(), utf8.end());
        }
        TextKey& key = keys[current - 1];
        if (key.remove)
            return fail("value line below a key that is deleted");
        key.values.push_back(std::move(value));
    }
    return true;
}

} // namespace tavrel::reg
