// The choices a table definition makes for each column kind and provider, and its capacity.
#include "kestrinconverter/tables/CKestrinTableDef.h"

#include <gtest/gtest.h>

#include <functional>

using namespace KestrinConv;

namespace {
using Prop = std::pair<EKestrinColumnProperty, bool>;
using Props = std::vector<Prop>;
constexpr auto kNull = EKestrinColumnProperty::Nullable;

struct SCase {
    const char* what;
    int provider;
    std::function<int(CKestrinTableDef&)> add;
    const char* jetType; // null: none
    uint16_t oleDbType;
    int size;
    Props properties;
};

TEST(KestrinTableDef, EachKindChoosesItsTypesAndProperties)
{
    const std::vector<SCase> cases = {
        {"text 255 on Jet", kProviderJet, [](auto& d) { return d.AddTextColumn("T", 255, false); }, "VarChar",
         kDbTypeWStr, 255, {{kNull, false}, {EKestrinColumnProperty::FixedLength, false}}},
        {"text 256 on Jet", kProviderJet, [](auto& d) { return d.AddTextColumn("T", 256, true); }, "LongText",
         kDbTypeWStr, 256, {{kNull, true}, {EKestrinColumnProperty::FixedLength, false}}},
        {"text 256 on a server", kProviderSqlServer, [](auto& d) { return d.AddTextColumn("T", 256, false); },
         nullptr, kDbTypeWStr, 256, {{kNull, false}, {EKestrinColumnProperty::FixedLength, false}}},
        {"date on Jet", kProviderJet, [](auto& d) { return d.AddDateTimeColumn("D", false); }, "DateTime",
         kDbTypeDate, 0, {{kNull, false}}},
        {"date without connection", kProviderNone, [](auto& d) { return d.AddDateTimeColumn("D", false); }, nullptr,
         kDbTypeDate, 0, {{kNull, false}}},
        {"date on a server", kProviderSqlServer, [](auto& d) { return d.AddDateTimeColumn("D", true); }, nullptr,
         kDbTypeDbTimestamp, 0, {{kNull, true}}},
        {"bit without default", kProviderJet, [](auto& d) { return d.AddBitColumn("B", false, false, true); }, "Bit",
         kDbTypeBool, 0, {{kNull, false}}},
        {"bit default false", kProviderJet, [](auto& d) { return d.AddBitColumn("B", false, true, false); }, "Bit",
         kDbTypeBool, 0, {{kNull, false}, {EKestrinColumnProperty::Default, false}}},
        {"bit default true", kProviderSqlServer, [](auto& d) { return d.AddBitColumn("B", false, true, true); },
         nullptr, kDbTypeBool, 0, {{kNull, false}, {EKestrinColumnProperty::Default, true}}},
        {"long", kProviderJet, [](auto& d) { return d.AddLongColumn("L", false, false, false); }, "Long", kDbTypeI4,
         0, {{kNull, false}}},
        {"auto-increment long", kProviderSqlServer, [](auto& d) { return d.AddLongColumn("L", false, true, true); },
         nullptr, kDbTypeI4, 0, {{kNull, true}, {EKestrinColumnProperty::AutoIncrement, true}}},
    };
    for (const SCase& c : cases) {
        CKestrinTableDef definition(1, "T1", c.provider);
        ASSERT_EQ(1, c.add(definition)) << c.what;
        const CKestrinTableDef::SColumn& column = definition.GetColumns().at(0);
        if (c.jetType)
            EXPECT_STREQ(c.jetType, column.jetTypeName) << c.what;
        else
            EXPECT_EQ(nullptr, column.jetTypeName) << c.what;
        EXPECT_EQ(c.oleDbType, column.oleDbType) << c.what;
        EXPECT_EQ(c.size, column.desc.size) << c.what;
        EXPECT_EQ(c.properties, column.properties) << c.what;
        EXPECT_FALSE(column.key) << c.what;
    }
}

TEST(KestrinTableDef, KeysInOrderAndAFullDefinitionChangesNothing)
{
    CKestrinTableDef definition(4, "OfflineDocCX", kProviderJet);
    EXPECT_EQ("OfflineDocCXIndex", definition.GetIndexName());
    EXPECT_EQ(1, definition.AddLongColumn("CaseItemID", true, false, false));
    EXPECT_EQ(1, definition.AddLongColumn("OfflineDocItemID", true, false, false));
    EXPECT_EQ(1, definition.AddTextColumn("ComputerName", 15, false));
    EXPECT_EQ(1, definition.AddBitColumn("IsInactive", false, false, false));
    EXPECT_EQ(0, definition.AddLongColumn("Fifth", true, false, false));
    EXPECT_EQ(0, definition.AddTextColumn("Sixth", 5, false));
    ASSERT_EQ(4u, definition.GetColumns().size());
    EXPECT_EQ((std::vector<std::string>{"CaseItemID", "OfflineDocItemID"}), definition.GetKeyColumns());
    std::vector<std::string> names;
    for (const auto& c : definition.GetColumns())
        names.push_back(c.desc.name);
    EXPECT_EQ((std::vector<std::string>{"CaseItemID", "OfflineDocItemID", "ComputerName", "IsInactive"}), names);
}

} // namespace
