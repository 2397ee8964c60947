#pragma once
// Rows for the object-model tests: a business, users and cases with every required column.
#include "repositorydb/schema/RepCaseQuerySets.h"
#include "repositorydb/schema/RepUserQuerySets.h"

#include <gtest/gtest.h>

#include <string>

namespace repotest {

inline int32_t AddBusiness(IRepositoryDB& db, const std::string& name = "Firm")
{
    const std::string sql = "INSERT INTO QVBUSINESSENTITY (BE_NAME, BE_ADDRESS1, BE_SUBURB, BE_CITY, BE_POSTCODE, "
                            "BE_COUNTRY, BE_PHONE, BE_FAX, BE_DISPLAYNAME, BE_TYPE, BE_BILLABLE, BE_QVC_BEUID) VALUES ('" +
                            name + "', 'a', 's', 'c', 'p', 'n', 'ph', 'fx', 'd', 'F', " +
                            db.GetDialect().BoolLiteral(true) + ", '')";
    EXPECT_TRUE(db.ExecuteNoRecords(sql, nullptr)) << sql;
    _variant_t id;
    db.ExecuteScalar("SELECT max(BE_UID) FROM QVBUSINESSENTITY", id);
    return id.ToLong();
}

inline int32_t AddUser(IRepositoryDB& db, const std::string& name)
{
    CRepUserQuerySet user(&db);
    user.m_strUserName = name.c_str();
    user.m_strLastName = "Last";
    user.m_strFirstName = "First";
    user.m_strPassword = "x";
    user.m_strGuid = ("guid-" + name).c_str();
    EXPECT_TRUE(user.AddNew());
    return user.m_nId;
}

inline int32_t AddCase(IRepositoryDB& db, int32_t business, const std::string& name = "Case")
{
    CRepCaseQuerySet c(&db);
    c.m_nBusinessEntityId = business;
    c.m_strName = name.c_str();
    c.m_strNumber = "1";
    c.m_strCountry = "AU";
    EXPECT_TRUE(c.AddNew());
    return c.m_nId;
}

} // namespace repotest
