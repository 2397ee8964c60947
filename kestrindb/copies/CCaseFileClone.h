#pragma once
// The copy of a whole case into a new SQLite case file by its pages: the source goes by the
// engine's backup into a staged file beside the target ("<target>.~clone", named in an intent
// record before it is made), the staged file is given what the row-by-row clone does otherwise
// than a page copy, and the staged file then goes into the target by the engine's backup again,
// which the target's own journal makes all or nothing. A clone killed before that leaves the
// target as it was and a staged file that the next clone at the target takes back.
//
// Where anything about the two cases leaves a doubt that the result is the row-by-row clone's
// (another schema, values the row-by-row copy would change, rows the emptying of the target
// would reach), nothing is changed and the caller clones row by row.
#include "CorvantisDB/cloning/CDatabaseCloner.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

class CKestrinDB;
class CCreationIntent;

class CCaseFileClone {
public:
    static constexpr const char* kStagedSuffix = ".~clone";

    // How the row-by-row clone copies a relation: whole, value by value as stored
    // (kStraight); through a set of its own that the page copy can follow (kSpecial); or in a
    // way the page copy cannot follow (kOther).
    enum ERoad { kStraight, kSpecial, kOther };
    using RoadOf = std::function<ERoad(const CTableIdRelation& relation)>;

    // The tables the row-by-row clone empties in the target before the copy (by id), and those
    // whose rows go with them through cascading keys.
    CCaseFileClone(CKestrinDB& source, CKestrinDB& target, const CTableIdRelationVector& list,
                   std::vector<int> emptied, std::vector<int> emptiedThroughKeys, RoadOf road);

    // Notes the staged file in this creation's intent instead of an intent of its own.
    void SetCreationIntent(CCreationIntent* intent) { m_pIntent = intent; }

    // True when the target holds the clone; false, with the target and the disk as they were,
    // where this road does not serve. Raises CCXException kind 3 on a failure and 7 on
    // cancellation, the target as it was. The progress may be null.
    bool Run(ICXCloneProgress* progress);

    static std::string StagedPathOf(const std::string& target) { return target + kStagedSuffix; }
    // Takes back the staged file a killed clone left beside an SQLite case file, with the intent
    // that names it; a clone that still runs keeps its own.
    static void TakeBackLeftover(CKestrinDB& target);

private:
    struct SColumn {
        std::string name;
        int kind = 0;
        int size = 0;
    };
    struct STable {
        int id = 0;
        std::string name;
        std::vector<SColumn> columns;
        size_t stored = 0;                // the columns the file holds
        std::string sql;                  // its CREATE TABLE, lower case
        std::vector<std::string> notNull; // its columns that take no NULL, lower case
    };

    // Reasons found before anything is made; empty when none.
    std::string DoubtBefore();
    // The changes of the staged file, relation by relation; a reason where one leaves a doubt.
    std::string Prepare(ICXCloneProgress& progress);
    std::string PrepareRelation(const CTableIdRelation& relation);
    std::string KeepTargetRows();
    std::string KeysHold();
    void FollowSequences();

    const STable& Table(int id);
    std::string Name(int id) { return Table(id).name; }
    std::string Column(int table, int field);
    // The rows of a statement on the target's connection (the staged file attached there) or the
    // source's, as texts.
    std::vector<std::vector<std::string>> Rows(bool onTarget, const std::string& sql);
    bool Triggered(const std::string& table) const;
    int64_t Number(const std::string& sql);
    void Exec(const std::string& sql);

    CKestrinDB& m_source;
    CKestrinDB& m_target;
    const CTableIdRelationVector& m_list;
    std::vector<int> m_emptied, m_emptiedThroughKeys;
    RoadOf m_road;
    CCreationIntent* m_pIntent = nullptr;
    std::vector<STable> m_tables;
    // Every table of the target as its file holds it (CREATE TABLE, columns, NOT NULLs), read
    // by two statements at the first table asked for, in place of two a table; by lower-case
    // name. Where that read fails, each table is read on its own as asked for (a name given):
    // false when the read of all fails; the read of one raises its failure.
    struct SStored {
        std::string sql;
        size_t stored = 0;
        std::vector<std::string> notNull;
    };
    bool ReadStoredTables(const std::string& name);
    std::map<std::string, SStored> m_stored;
    enum class EStored { kUnread, kRead, kEachTable } m_storedRead = EStored::kUnread;
    std::vector<std::string> m_copiedNames; // lower case
    std::vector<std::string> m_triggered;   // the tables with triggers, lower case
    std::vector<std::string> m_touched;     // the tables the staged file lost rows of, lower case
    std::vector<std::string> m_replaced;    // the tables that hold the target's rows, lower case
};
