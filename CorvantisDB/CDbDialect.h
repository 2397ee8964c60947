#pragma once
// What differs between the engines in the SQL the system composes: literals, row limits,
// identity columns and their read-back, quoting, case-blind comparison, and backing up and
// restoring a database.
#include "platform/ado/AdoConnection.h"

#include <string>

class CDbDialect {
public:
    static const CDbDialect& For(ado::EngineKind kind);
    static const CDbDialect& Sqlite() { return For(ado::EngineKind::Sqlite); }
    static const CDbDialect& Postgres() { return For(ado::EngineKind::Postgres); }

    ado::EngineKind Kind() const { return m_kind; }
    bool IsPostgres() const { return m_kind == ado::EngineKind::Postgres; }

    // A name in double quotes (each inner double quote doubled). The brackets of bracketed
    // names are never sent to an engine: "[a]]b]" arrives as the name a]b.
    std::string QuoteIdentifier(const std::string& name) const;

    // Text in apostrophes with each apostrophe doubled and line breaks joined in as character
    // codes (EscapeNewlines).
    std::string TextLiteral(const std::string& text) const;
    // Inside an apostrophe-quoted text: CR LF, CR and LF as concatenated character codes.
    std::string EscapeNewlines(const std::string& text) const;
    // '2024-03-05 14:07:09': ISO form with seconds, which both engines read as a time stamp.
    std::string DateLiteral(double oleDate) const;
    std::string BoolLiteral(bool value) const;
    // A decimal's text when it is a plain number (sign, digits, one point); empty otherwise.
    std::string DecimalLiteral(const std::string& text) const;
    // The literal of a variant: NULL, numbers, dates, texts, booleans and decimals; the empty
    // text for any other kind.
    std::string VariantToSqlLiteral(const ado::Variant& value) const;

    // Row windows: both engines put "LIMIT n [OFFSET m]" after the statement; there is no
    // TOP in front of the select list.
    std::string Top(int rows) const { return {}; }
    std::string Limit(int rows, int offset = 0) const;
    // Appended to an INSERT to read the new row's identity back as a result column.
    std::string IdentityReadBack(const std::string& column) const;
    // Column declaration of an identity key.
    std::string IdentityColumn() const;
    // Comparison of two text expressions without regard to case.
    std::string CaseBlindEquals(const std::string& left, const std::string& right) const;

    // Copies the connection's database into a file, and a file into a database (replacing
    // it). Raise the engine's ComError.
    void Backup(ado::Connection& connection, const std::string& database, const std::string& file) const;
    void Restore(ado::Connection& connection, const std::string& database, const std::string& file) const;

private:
    explicit CDbDialect(ado::EngineKind kind) : m_kind(kind) {}
    ado::EngineKind m_kind;
};
