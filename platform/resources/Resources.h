#pragma once
// Files compiled into the program (string tables, SQL texts per engine, DTDs, style sheets,
// images), found as Windows resources are: by type and by number or name. CMake's
// tavrel_resources(<target> <dir>) embeds a folder of them.
#include <cstddef>
#include <string>

namespace TavrelResources {

// Made by the generated sources during static initialisation; one per embedded file.
class Registration {
public:
    Registration(const char* type, const char* name, const char* engine, const unsigned char* data,
                 size_t size);
};

} // namespace TavrelResources

// The bytes of one resource; they live as long as the program.
struct ResourceBlock {
    const unsigned char* data = nullptr;
    size_t size = 0;
};

// Types and names compare without regard to case, numbers without leading zeros. With an engine,
// the text written for that engine is preferred to the one written for none.
bool FindResourceBlock(const char* type, unsigned id, ResourceBlock& out, const char* engine = nullptr);
bool FindResourceBlock(const char* type, const char* name, ResourceBlock& out,
                       const char* engine = nullptr);

// A string of the program's string tables: resources of type STRINGTABLE, each line
// "<number> <text>" with \n, \t, \" and \\ escapes in the text. Lines starting with # are notes.
bool LoadResourceString(unsigned id, std::string& out);
