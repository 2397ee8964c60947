/*
 * Imports registration files named on a command line and reports the result of each. A file is
 * read whole, brought to UTF-8 if need be, parsed once for the report and then handed to
 * RegImportText, which does the writing. Messages on refusal go to err, the list of keys and
 * values to out.
 */
#include "platform/registry/RegImportCommand.h"

#include "platform/registry/RegTree.h"
#include "platform/registry/WinReg.h"
#include "platform/win/Utf8.h"
#include "platform/win/WinError.h"
#include "platform/win/Windows1252.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

const char kUsage[] = "Usage: RegImport FILE.reg...\n"
                      "Imports registration files into the Tavrel registry store ($TAVREL_HOME/registry).\n";

// Text with a mark is passed on untouched, because ParseText decides by the mark how to decode it.
// A text shorter than a mark simply compares unequal.
bool HasByteOrderMark(const std::string& raw)
{
    return raw.compare(0, 3, "\xEF\xBB\xBF") == 0 || raw.compare(0, 2, "\xFF\xFE") == 0 ||
           raw.compare(0, 2, "\xFE\xFF") == 0;
}

// One line per key block and value the text sets or deletes.
void Describe(const std::vector<tavrel::reg::TextKey>& keys, std::ostream& out)
{
    for (const auto& key : keys) {
        const std::string name = key.root + (key.path.empty() ? "" : "\\" + tavrel::reg::JoinPath(key.path));
        if (key.remove) {
            out << "  deleted key " << name << "\n";
            continue;
        }
        out << "  key " << name << "\n";
        for (const auto& value : key.values)
            out << "    " << (value.remove ? "deleted " : "") << "value "
                << (value.name.empty() ? std::string("@") : tavrel::reg::Quote(value.name)) << "\n";
    }
}

bool ImportOne(const std::string& file, std::ostream& out, std::ostream& err)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        err << "RegImport: " << file << ": " << std::strerror(errno) << "\n";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    std::string text = buffer.str();
    if (in.bad()) {
        err << "RegImport: " << file << ": cannot be read\n";
        return false;
    }
    // Plain ASCII is valid UTF-8 and stays as it is. A lone byte E9 is not, so such a file is
    // converted, and E9 becomes the two bytes of "é".
    if (!HasByteOrderMark(text) && !IsValidUtf8(text))
        text = Windows1252ToUtf8(text);

    std::vector<tavrel::reg::TextKey> keys;
    std::string why;
    // This parse writes nothing: it supplies the keys for Describe and stops a malformed file
    // before the store is touched.
    if (!tavrel::reg::ParseText(text, keys, why)) {
        err << "RegImport: " << file << ": refused, nothing written: " << why << "\n";
        return false;
    }
    const LONG rc = RegImportText(text, &why);
    if (rc != ERROR_SUCCESS) {
        err << "RegImport: " << file << ": refused, nothing written: "
            << (why.empty() ? Win32ErrorText(static_cast<DWORD>(rc)) : why) << "\n";
        return false;
    }
    out << "Imported " << file << ":\n";
    Describe(keys, out);
    return true;
}

} // namespace

int RunRegImport(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << kUsage;
        return 0;
    }
    if (args.empty()) {
        err << kUsage;
        return 1;
    }
    bool ok = true;
    // ImportOne stands left of &&, so the files after a refused one are still imported while ok
    // stays false.
    for (const auto& file : args)
        ok = ImportOne(file, out, err) && ok;
    return ok ? 0 : 1;
}
