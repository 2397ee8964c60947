#pragma once
// A piece of work on a case database in one transaction of its own.
#include "CorvantisDB/schema/IDbStatements.h"
#include "kestrindb/core/IKestrinDB.h"
#include "platform/ado/AdoError.h"

#include <string>

// Runs the work in one transaction: committed when it answers true, rolled back otherwise and
// when the engine raises, the engine's description then in error.
template <class Work>
bool InTransaction(IKestrinDB& db, std::string& error, Work work)
{
    try {
        CTransaction transaction(&db);
        if (!work())
            return false;
        if (transaction.Commit())
            return true;
        error = "the transaction could not be committed";
    } catch (const ado::ComError& e) {
        error = e.Description();
    }
    return false;
}
