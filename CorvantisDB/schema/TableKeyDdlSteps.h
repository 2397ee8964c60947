#pragma once
// The steps both engines' key and column changes share: a change that reports its failure as
// error text, and a statement on the database's connection that raises when it fails.
#include "CorvantisDB/schema/IDbStatements.h"
#include "platform/ado/AdoConnection.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace tablekeys {

template <class F>
bool Guarded(std::string& error, F&& work)
{
    try {
        work();
        return true;
    } catch (const ado::ComError& e) {
        error = e.Description();
    } catch (const std::exception& e) {
        error = e.what();
    }
    return false;
}

inline ado::ResultSet Run(IDbStatements& db, const std::string& sql, const std::vector<ado::Variant>& params = {})
{
    if (!db.GetConnection())
        throw std::runtime_error("The database is not open");
    return db.GetConnection()->ExecuteWithParams(sql, params);
}

// Runs the statements each item gives (its text without the closing semicolon) as one text:
// one round trip for all of them; nothing for no items.
template <class Item, class Statement>
void RunEach(IDbStatements& db, const std::vector<Item>& items, Statement statement)
{
    std::string text;
    for (const Item& item : items)
        text += statement(item) + ";\n";
    if (!text.empty())
        Run(db, text);
}

} // namespace tablekeys
