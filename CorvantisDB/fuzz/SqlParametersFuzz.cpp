// Stored SQL with "@Name" parameters and values from outside (names, texts typed by users).
// The input is an SQL text, a zero byte and a value. A value put in as a text literal stays in
// its literal: the rest of the statement reads the same whatever the value holds, so a
// parameter written inside the value is never taken as one, and every parameter of the
// statement is found as it is with an empty value. Each engine's reading of the text is tried.
#include "CorvantisDB/connection/CSqlFieldValueCollection.h"
#include "CorvantisDB/connection/DbDialects.h"
#include "CorvantisDB/postgres/PgDialect.h"
#include "CorvantisDB/sqlite/SqliteDialect.h"
#include "CorvantisDB/connection/CSqlParamReplacer.h"
#include "platform/fuzzsupport/FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace {
using fuzzsupport::Check;

// The statement with @Probe replaced by a mark that the statement cannot hold, or "!" when the
// substitution refuses the text.
std::string ProbeParameters(const std::string& sql, const SqlLexing& lexing)
{
    try {
        return SubstituteSqlParameters(sql, {{"Probe", "\x01"}}, lexing);
    } catch (const std::exception&) {
        return "!";
    }
}

size_t Marks(const std::string& text)
{
    size_t n = 0;
    for (char c : text)
        n += c == '\x01';
    return n;
}

std::string Literal(const std::string& value, const CDbDialect& dialect)
{
    CSqlParamReplacer literal(CString("@V"));
    literal.SetDialect(dialect);
    literal.SetParamString("V", value.c_str());
    return literal.GetSQL().str();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    std::string sql = input.substr(0, cut);
    // The value always holds a parameter of its own, which must never be replaced.
    std::string value = (cut == std::string::npos ? std::string() : input.substr(cut + 1)) + " @Probe ";
    for (std::string* text : {&sql, &value})
        for (char& c : *text)
            if (c == '\x01' || c == '\0')
                c = ' ';

    for (const CDbDialect* dialect : {&DbDialects::Reference(), &SqliteDialect(), &PgDialect()}) {
        const SqlLexing lexing = dialect->Lexing();
        std::string filled, empty;
        try {
            filled = SubstituteSqlParameters(sql, {{"A", Literal(value, *dialect)}, {"B", "42"}}, lexing);
            empty = SubstituteSqlParameters(sql, {{"A", Literal("", *dialect)}, {"B", "42"}}, lexing);
        } catch (const std::exception&) {
            continue; // a text the substitution refuses
        }
        const std::string probedFilled = ProbeParameters(filled, lexing);
        const std::string probedEmpty = ProbeParameters(empty, lexing);
        Check((probedFilled == "!") == (probedEmpty == "!"), "the value decides whether the statement is refused:",
              filled);
        Check(Marks(probedFilled) == Marks(probedEmpty), "the value's literal does not hold the value:",
              std::string(dialect->Name()) + ": " + filled);

        // The replacer over the same text.
        CSqlParamReplacer replacer{CString(sql.c_str())};
        replacer.SetDialect(*dialect);
        replacer.SetParamString("A", value.c_str());
        replacer.SetParamLong("B", 42);
        try {
            Check(replacer.GetSQL().str() == filled, "the replacer and the substitution disagree:", sql);
        } catch (const std::exception&) {
        }
    }
    return 0;
}
