// Custom property values: 100,000 values of one definition loaded through
// CCustPropItemByIDQuerySet (every column through the adapter into its record, the type by the
// join) beside the same SELECT through the engine's C API (sqlite3, libpq) into plain structs;
// and the values form of 100,000 items read into records beside a bare libxml2 parse of the
// same text. Prints the ratios at the end. The PostgreSQL runs use a cluster of the program's own (benchmarks/support/PgCluster.h).
#include "benchmarks/support/FilledCase.h"
#include "benchmarks/support/RawPeers.h"
#include "benchmarks/support/Timing.h"
#include "fileutil/text/CWriterExXml.h"
#include "fileutil/xml/XMLDoc.h"
#include "kestrindb/core/KestrinSchema.h"
#include "kestrindb/database/CKestrinDB.h"
#include "kestrindb/properties/CustPropItem.h"

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {
namespace KS = KestrinSchema;

constexpr int kValues = 100000;

// custPropId stays 0 until Prepared has filled the case; sql is the statement for that one
// definition.
struct Case : benchsupport::FilledCase {
    long custPropId = 0;
    std::string sql;
};

// One value row as plain values: ids, date flags, entry and type as numbers; the texts, the
// date and the decimal as text.
struct RawValue {
    // Five numbers and four texts make up the nine columns 0 to 8 that both raw loaders read.
    int64_t numbers[5] = {};
    std::string texts[4];
};

using benchsupport::Exec;

// The case's tables, the nine types, one currency definition and its values, each written by
// one set statement.
void Fill(CCorvantisDB& db)
{
    benchsupport::CreateCaseTables(db, {KS::CUSTPROPTYPE, KS::CUSTPROPDEFINITION, KS::TVRITEMCUSTPROP});
    // The order of the rows matters: the definition below names its type by id 5, which is the
    // fifth row here, 'Number (Currency)', as long as ids are given out from 1 in insert order.
    Exec(db, "INSERT INTO CustPropType (Title, Type) VALUES ('Date', 1), ('Date & Time', 2), ('Editable List', 3), "
             "('Fixed List', 4), ('Number (Currency)', 5), ('Number (Decimal)', 6), ('Number (Integer)', 7), "
             "('Text (256 character limit)', 8), ('Text (Advanced)', 9)");
    // As the first definition it gets id 1, the number that the values insert and Prepared both
    // write out literally.
    Exec(db, "INSERT INTO CustPropDefinition (PropTypeId, Title, OwnerId, GUID) VALUES (5, 'Amount', 1, 'g')");
    // The amounts differ from row to row: i = 1 stores 1235.5 and i = 100000 stores 101234.5. The
    // decimal literal comes from the dialect, so the statement suits both engines.
    Exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(kValues) +
                 ") INSERT INTO TVRItemCustProp (ItemId, CustPropId, NumberData) SELECT i, 1, " +
                 db.GetDialect().DecimalLiteral("1234.5") + " + i FROM n");
}

// Keeps one static case per engine, so the runs of an engine share its data and its statement.
Case& Prepared(bool pg)
{
    static Case sqlite, postgres;
    Case& c = pg ? postgres : sqlite;
    if (!benchsupport::MakeFilledCase(c, pg, pg ? "bench_custprop" : "BenchCustProp", Fill))
        return c;
    // Has to be set before the query set is built, which takes the id as its parameter. Load
    // passes the same id again.
    c.custPropId = 1;
    CCustPropItemByIDQuerySet set(c.db.get(), c.custPropId);
    // The raw loaders bind no parameters, so the definition id is written into the text.
    c.sql = benchsupport::WithNumbersWritten(set.GetSQLQuery().str(), set.GetSQLParameters());
    return c;
}

// Holds two families of keys: "<engine> load" and "<engine> raw" for the database runs, "<type>
// xml read" and "<type> xml bare" for the XML runs. Report builds the same strings.
std::map<std::string, double> g_seconds;

// Body returns the number of values it handled; kValues is the row count for the database runs and
// for the XML runs alike.
template <class Body> void Timed(benchmark::State& state, const std::string& key, Body body)
{
    g_seconds[key] = benchsupport::TimeRows(state, kValues, body);
}

void Load(benchmark::State& state, bool pg)
{
    Case& c = Prepared(pg);
    if (!benchsupport::HasCase(state, c))
        return;
    Timed(state, std::string(pg ? "pg" : "sqlite") + " load", [&] {
        CCustPropItems items;
        // The raw loaders reserve as well, so growing the container does not tilt the comparison.
        items.reserve(kValues);
        // The query set is a temporary built in the timed body, so making its statement is part of
        // the measured load.
        CCustPropItemByIDQuerySet(c.db.get(), c.custPropId).Load(items);
        benchmark::DoNotOptimize(items.data());
        return items.size();
    });
}

void RawSqlite(benchmark::State& state)
{
    Case& c = Prepared(false);
    const benchsupport::SqliteHandle file = benchsupport::OpenCaseFile(state, c, SQLITE_OPEN_READONLY);
    if (!file)
        return;
    Timed(state, "sqlite raw", [&] {
        std::vector<RawValue> rows;
        rows.reserve(kValues);
        // Columns are read by fixed position: 0, 1, 4, 7 and 8 as numbers, 2, 3, 5 and 6 as text.
        // The positions follow the select list of CCustPropItemByIDQuerySet, so a change there has
        // to be carried over here and into RawPg.
        benchsupport::EachSqliteRow(file.get(), c.sql.c_str(), [&](sqlite3_stmt* s) {
            auto text = [s](int i) { return benchsupport::ColumnText(s, i); };
            RawValue& r = rows.emplace_back();
            r.numbers[0] = sqlite3_column_int64(s, 0);
            r.numbers[1] = sqlite3_column_int64(s, 1);
            r.texts[0] = text(2);
            r.texts[1] = text(3);
            r.numbers[2] = sqlite3_column_int64(s, 4);
            r.texts[2] = text(5);
            r.texts[3] = text(6);
            r.numbers[3] = sqlite3_column_int64(s, 7);
            r.numbers[4] = sqlite3_column_int64(s, 8);
        });
        benchmark::DoNotOptimize(rows.data());
        return rows.size();
    });
}

void RawPg(benchmark::State& state)
{
    Case& c = Prepared(true);
    const benchsupport::PgConnection connection = benchsupport::ConnectCase(state, c);
    if (!connection)
        return;
    Timed(state, "pg raw", [&] {
        std::vector<RawValue> rows;
        rows.reserve(kValues);
        benchsupport::EachPgRow(connection.get(), c.sql.c_str(), [&](const PGresult* result, int row) {
            RawValue& r = rows.emplace_back();
            // Copies by the length libpq reports instead of searching for the terminator. For
            // NULL, libpq gives an empty string of length 0, so the text is empty.
            auto text = [&](int i) {
                return std::string(PQgetvalue(result, row, i), static_cast<size_t>(PQgetlength(result, row, i)));
            };
            // libpq delivers values in text form here, so numbers have to be parsed. An empty
            // value, as for NULL, parses to 0.
            r.numbers[0] = std::atoll(PQgetvalue(result, row, 0));
            r.numbers[1] = std::atoll(PQgetvalue(result, row, 1));
            r.texts[0] = text(2);
            r.texts[1] = text(3);
            r.numbers[2] = std::atoll(PQgetvalue(result, row, 4));
            r.texts[2] = text(5);
            r.texts[3] = text(6);
            r.numbers[3] = std::atoll(PQgetvalue(result, row, 7));
            r.numbers[4] = std::atoll(PQgetvalue(result, row, 8));
        });
        benchmark::DoNotOptimize(rows.data());
        return rows.size();
    });
}

// The values form of 100,000 items of the type: texts, or currency amounts.
const std::string& ValuesXml(CCustPropType type)
{
    // The text is built on the first call for a type and kept. A std::map does not move its
    // elements, so the returned reference survives the insertion of another type.
    static std::map<CCustPropType, std::string> texts;
    std::string& text = texts[type];
    if (text.empty()) {
        // Points TAVREL_HOME into the benchmark's own folder, replacing a value already set (last
        // argument 1). The change holds for the rest of the process.
        setenv("TAVREL_HOME", (benchsupport::Folder().Path() + "/home").c_str(), 1);
        CCustPropItems items;
        for (int i = 0; i < kValues; ++i) {
            auto item = std::make_shared<CCustPropItem>(static_cast<uint32_t>(i + 1), 1, type);
            // For i = 7 the text is "Value 7 & more" and the amount "7.25". The ampersand must be
            // escaped in XML, so reading the texts includes decoding an entity.
            item->FromString(type == CustPropTypes::eText ? CString(("Value " + std::to_string(i) + " & more").c_str())
                                                          : CString(std::to_string(i).append(".25").c_str()));
            items.Add(item);
        }
        CXmlStringStream stream;
        items.WriteXML(&stream);
        // The written list needs a root element around it to form a document. BareParse depends on
        // this depth: root, list, items.
        text = "<Document>\r\n" + stream.GetText() + "</Document>\r\n";
    }
    return text;
}

// Whatever is not eText answers "currency", so a third type would need its own branch or it would
// overwrite the currency figures.
const char* TypeKey(CCustPropType type)
{
    return type == CustPropTypes::eText ? "text" : "currency";
}

void ReadXml(benchmark::State& state, CCustPropType type)
{
    // Fetched before the timing starts, so building the text is not measured.
    const std::string& text = ValuesXml(type);
    Timed(state, std::string(TypeKey(type)) + " xml read", [&] {
        XMLDoc doc;
        CCustPropItems items;
        // The order of the two tests matters: the document element is asked for only once the text
        // has loaded. If either step fails, the run counts zero items.
        if (!doc.loadXML(text.c_str()) || !items.ReadXML(&doc, doc.GetDocumentElement()))
            return size_t(0);
        benchmark::DoNotOptimize(items.data());
        return items.size();
    });
}

// The floor for ReadXml: parses the same text into a libxml2 tree and only counts items, without
// turning them into records.
void BareParse(benchmark::State& state, CCustPropType type)
{
    const std::string& text = ValuesXml(type);
    Timed(state, std::string(TypeKey(type)) + " xml bare", [&] {
        // The length is passed as an int, so the text has to stay below 2 GB. XML_PARSE_NONET
        // keeps the parser from fetching anything over the network.
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
        size_t items = 0;
        // Counts the element children of the root's element children. The type tests skip the
        // whitespace between tags, which libxml2 keeps as text nodes. A failed parse leaves the
        // count at 0.
        if (doc)
            if (xmlNodePtr root = xmlDocGetRootElement(doc))
                for (xmlNodePtr list = root->children; list; list = list->next)
                    if (list->type == XML_ELEMENT_NODE)
                        for (xmlNodePtr item = list->children; item; item = item->next)
                            items += item->type == XML_ELEMENT_NODE;
        // xmlFreeDoc accepts null, so a failed parse needs no branch of its own.
        xmlFreeDoc(doc);
        return items;
    });
}

BENCHMARK_CAPTURE(Load, sqlite, false)->Unit(benchmark::kMillisecond);
BENCHMARK(RawSqlite)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Load, pg, true)->Unit(benchmark::kMillisecond);
BENCHMARK(RawPg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadXml, text, CustPropTypes::eText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareParse, text, CustPropTypes::eText)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ReadXml, currency, CustPropTypes::eCurrency)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BareParse, currency, CustPropTypes::eCurrency)->Unit(benchmark::kMillisecond);

} // namespace

// The figures the runs kept, printed once they are over.
void Report()
{
    for (const char* engine : {"sqlite", "pg"}) {
        const std::string e = engine;
        // Both keys are tested before operator[] is used, which would otherwise add a zero entry
        // and lead to a division by zero.
        if (g_seconds.count(e + " load") && g_seconds.count(e + " raw"))
            std::printf("%s: CCustPropItemByIDQuerySet::Load %.1f ms, raw SELECT %.1f ms; ratio %.2f\n", engine,
                        g_seconds[e + " load"] * 1e3, g_seconds[e + " raw"] * 1e3,
                        g_seconds[e + " load"] / g_seconds[e + " raw"]);
    }
    // These names have to match what TypeKey returns, or the lines are silently left out.
    for (const char* type : {"text", "currency"}) {
        const std::string t = type;
        if (g_seconds.count(t + " xml read") && g_seconds.count(t + " xml bare"))
            std::printf("values form (%s): CCustPropItems::ReadXML %.1f ms, bare libxml2 parse %.1f ms; ratio %.2f\n",
                        type, g_seconds[t + " xml read"] * 1e3, g_seconds[t + " xml bare"] * 1e3,
                        g_seconds[t + " xml read"] / g_seconds[t + " xml bare"]);
    }
}

int main(int argc, char** argv)
{
    return benchsupport::RunBenchmarks(argc, argv, Report);
}
