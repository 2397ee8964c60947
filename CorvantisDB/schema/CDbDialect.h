#pragma once
// What differs between the engines in the SQL the layer composes and in the steps it takes on a
// database: literals, row windows, case-blind comparison, identity columns and their read-back,
// column types, catalog queries, trigger suspension, explicit identity values, the engine of
// stored SQL texts, and the engine's DDL and database administration.
//
// One implementation per engine (sqlite/, postgres/), and the T-SQL forms the system's
// statements were first written in (tsql/), which the composer tests compare against and which
// text composed without an engine takes. Callers never ask which engine they are on: every
// engine-specific text or step is a member here or a stored SQL text of its own per engine.
// DbDialects.h chooses the dialect of an engine.
#include "platform/ado/AdoConnection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IDbStatements;
class IDbEngineAdmin;
class IDdlRenderer;
class ITableKeyDdl;

// How an engine reads SQL text: which quoted forms and comments it knows besides apostrophe
// literals (with '' inside), "quoted names" and -- and /* */ comments, which every engine has.
// The substitution of "@Name" parameters replaces names only outside all of them.
struct SqlLexing {
    bool bracketNames = false;   // [name], with ]] inside
    bool backquoteNames = false; // `name`, with `` inside
    bool escapeStrings = false;  // E'...', with backslash escapes
    bool dollarQuotes = false;   // $tag$...$tag$
    bool nestedComments = false; // /* ... /* ... */ ... */
    // "@Name" is a variable that the batch declares; else a "@Name" left without a value is an
    // error (an engine would read it as a parameter or an operator).
    bool atVariables = false;
};

class CDbDialect {
public:
    virtual ~CDbDialect() = default;

    // For messages: "SQLite", "PostgreSQL", "T-SQL".
    virtual const char* Name() const = 0;

    // ---- literals and names ----
    virtual SqlLexing Lexing() const = 0;
    // A name as the engine reads it. The brackets of bracketed names are never sent to an
    // engine: "[a]]b]" arrives as the name a]b.
    virtual std::string QuoteIdentifier(const std::string& name) const = 0;
    // Text in apostrophes with each apostrophe doubled and line breaks joined in as character
    // codes (EscapeNewlines).
    virtual std::string TextLiteral(const std::string& text) const = 0;
    // Inside an apostrophe-quoted text: CR LF, CR and LF as concatenated character codes.
    virtual std::string EscapeNewlines(const std::string& text) const = 0;
    virtual std::string DateLiteral(double oleDate) const = 0;
    virtual std::string BoolLiteral(bool value) const = 0;
    // A decimal's literal when its text is a plain number (sign, digits, one point); empty
    // otherwise. It reads back as the same number, every digit kept.
    virtual std::string DecimalLiteral(const std::string& text) const;
    // The literal of a variant: NULL, numbers, dates, texts, booleans and decimals; the empty
    // text for any other kind.
    std::string VariantToSqlLiteral(const ado::Variant& value) const;

    // ---- row windows ----
    // A statement limited to a window is written "SELECT [DISTINCT] " + Top(...) + list ...
    // + Limit(...): each engine fills the one of the two places it uses.
    virtual std::string Top(int rows, int offset = 0) const = 0;
    virtual std::string Limit(int rows, int offset = 0) const = 0;

    // ---- conditions ----
    // Comparison of two text expressions without regard to case.
    virtual std::string CaseBlindEquals(const std::string& left, const std::string& right) const = 0;
    // Comparison of two text expressions exactly as stored, letter case included, whatever the
    // collation of a case-blind column.
    virtual std::string ExactEquals(const std::string& left, const std::string& right) const = 0;
    // LIKE without regard to case, with the backslash as its escape on every engine (PostgreSQL
    // escapes with it by default, SQLite and SQL Server with nothing), so that a pattern made
    // with LikePattern means the same everywhere.
    virtual std::string CaseBlindLike(const std::string& left, const std::string& pattern) const = 0;
    // A caller's LIKE pattern for CaseBlindLike: "%" and "_" stay wildcards, a backslash is
    // matched as itself, as SQL Server reads it.
    static std::string LikePattern(const std::string& pattern);
    // Integer division and remainder of two integer expressions (the old dialect's \ and mod);
    // every engine here divides integers to an integer and has %.
    virtual std::string IntegerDivide(const std::string& left, const std::string& right) const;
    virtual std::string Modulo(const std::string& left, const std::string& right) const;
    // Two text expressions joined (the old dialect's + on texts); every engine here has ||.
    virtual std::string Concatenate(const std::string& left, const std::string& right) const;
    // True when the column divided by the number (integer division) is even.
    virtual std::string BitClear(const std::string& column, int32_t number) const = 0;
    // The old outer-join comparison (*= or =*); empty with the reason in *refusal where the
    // engine has none.
    virtual std::string OuterComparison(const std::string& left, const char* op, const std::string& right,
                                        std::string* refusal) const = 0;
    // The date part of a date/time expression, as a value of the same kind.
    virtual std::string DateOnly(const std::string& expression) const = 0;

    // ---- time ----
    // Expressions of the server's clock, read when the statement runs (not when its
    // transaction began): the current time in UTC and in the server's local time, as date/time
    // values of the engine.
    virtual std::string UtcNow() const = 0;
    virtual std::string LocalNow() const = 0;
    // Whole seconds since 1970-01-01 00:00 of a date/time expression taken as UTC, as a 64-bit
    // integer.
    virtual std::string EpochSeconds(const std::string& expression) const = 0;
    // Seconds from the first date/time to the second (negative when the second is earlier),
    // counting the second boundaries crossed.
    virtual std::string SecondsBetween(const std::string& from, const std::string& to) const = 0;
    // The date/time moved by a number of seconds or minutes (an integer expression; negative
    // moves back).
    virtual std::string AddSeconds(const std::string& expression, const std::string& seconds) const = 0;
    virtual std::string AddMinutes(const std::string& expression, const std::string& minutes) const = 0;

    // ---- identity columns ----
    // Column declaration of an identity key.
    virtual std::string IdentityColumn() const = 0;
    // Appended to an INSERT to read the new row's identity back as a result column.
    virtual std::string IdentityReadBack(const std::string& column) const = 0;
    // Explicit values for a table's identity column. The statement run first (it fails for a
    // table that does not exist), and the step after the explicit rows, which lets the next
    // generated value follow the highest one; false when it failed.
    virtual std::string IdentityInsertOn(const std::string& table) const = 0;
    virtual bool IdentityInsertOff(IDbStatements& db, const std::string& table, const std::string& column) const = 0;

    // ---- schema ----
    // A query answering the database's data file name as FN1 and its log file name as FN2.
    virtual std::string FileNamesQuery() const = 0;
    // Disables one trigger of a table; *resume receives the statement that enables it again.
    // False when it could not be disabled.
    virtual bool SuspendTrigger(IDbStatements& db, const std::string& table, const std::string& trigger,
                                std::string* resume) const = 0;

    // Named keys of tables that exist: added, dropped and listed (CTableKeyDdl.h).
    virtual const ITableKeyDdl& TableKeys() const = 0;
    // One statement that inserts a row, its values bound to "?" in the order of the columns,
    // or, when a row with the same key columns exists, sets that row's other columns instead.
    // Names are given quoted; without key columns it is a plain INSERT.
    virtual std::string Upsert(const std::string& table, const std::vector<std::string>& columns,
                               const std::vector<std::string>& keyColumns) const = 0;

    // ---- locks ----
    // A statement that, run inside a transaction, holds the pair of numbers until the transaction
    // ends, so that transactions on the same pair run one after the other; empty where every
    // write transaction holds the whole database already (SQLite begins them IMMEDIATE).
    virtual std::string TransactionLock(int32_t /*first*/, int32_t /*second*/) const { return {}; }

    // ---- scripts ----
    // One statement inserting the ids, one row each, into the one-column target (empty for no
    // ids).
    virtual std::string IdListInsert(const std::string& target, const std::vector<int32_t>& ids) const = 0;
    // The middle part of the names of the stored SQL texts written for the engine
    // (SQL/<number>.<engine>.sql); null where only the texts written for no engine apply.
    virtual const char* StoredSqlEngine() const = 0;

    // ---- DDL and administration (the T-SQL reference raises a ComError: it has no engine) ----
    // The DDL of the engine: tables from table definitions, their objects, table maintenance.
    virtual const IDdlRenderer& Ddl() const = 0;
    // The administration of the server the connection reaches (open on its maintenance
    // database, or on any of its databases), or of the single database file it opens: exists,
    // create, drop, attach, detach, copy, back up and restore, logins, sessions, folders.
    virtual std::unique_ptr<IDbEngineAdmin> Admin(IDbStatements& db) const = 0;

protected:
    // Forms more than one dialect writes alike.
    static std::string DoubledQuotes(const std::string& text);
    // Line breaks as character codes joined by the concatenation operator: "'||chr(13)||'".
    static std::string JoinedNewlines(const std::string& text, const char* concat, const char* charFunction);
    // A double-quoted name; a bracketed name loses its brackets.
    static std::string DoubleQuotedName(const std::string& name);
    // " RETURNING column": a plain name bare, any other quoted.
    std::string ReturningClause(const std::string& column) const;
    // " LIMIT n [OFFSET m]".
    static std::string LimitClause(int rows, int offset);
    static std::string RefusedOuterComparison(const char* engine, const std::string& left, const char* op,
                                              const std::string& right, std::string* refusal);
    // INSERT … ON CONFLICT (keys) DO UPDATE SET … = excluded.…
    static std::string OnConflictUpsert(const std::string& table, const std::vector<std::string>& columns,
                                        const std::vector<std::string>& keyColumns);
    // The decimal's text when it is a plain number; empty otherwise.
    static std::string PlainDecimal(const std::string& text);
    // "insert <target> select 1 union all select 2".
    static std::string UnionIdListInsert(const std::string& target, const std::vector<int32_t>& ids);
    // "INSERT INTO <target> VALUES (1), (2);": a VALUES list has no limit on its rows, as a
    // compound SELECT has on SQLite.
    static std::string ValuesIdListInsert(const std::string& target, const std::vector<int32_t>& ids);
    // ALTER TABLE ... DISABLE TRIGGER, resumed by ENABLE TRIGGER.
    static bool AlterTrigger(IDbStatements& db, const std::string& table, const std::string& trigger,
                             std::string* resume);
};
