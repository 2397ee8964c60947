// The bundle node: kind 14 is the case's, so nothing that makes nodes reads a bundle back.
#include "kestrinconverter/model/CKestrinBundle.h"

#include <gtest/gtest.h>

#include <memory>

using namespace KestrinConv;

TEST(KestrinBundle, KindFourteenNeverMakesABundle)
{
    CKestrinBundle bundle;
    EXPECT_EQ(CKestrinNode::kCase, bundle.Kind);
    EXPECT_EQ(static_cast<uint32_t>(-1), bundle.ID);
    uint32_t date = 9;
    bool valid = true;
    bundle.GetDateUpdated(date, valid);
    EXPECT_EQ(0u, date);
    EXPECT_FALSE(valid);
    bundle.SetTitleClientGuid("Smith v Jones", "Smith", "g");
    EXPECT_EQ("Smith v Jones", bundle.CaseTitle);
    EXPECT_EQ("Smith", bundle.Client);
    EXPECT_EQ("g", bundle.GUID);

    // A copy goes by the node's own members: a bundle has none, so it clones into a bare node.
    std::unique_ptr<CKestrinNode> clone(bundle.Clone(false, nullptr));
    ASSERT_NE(nullptr, clone);
    EXPECT_EQ(nullptr, dynamic_cast<CKestrinBundle*>(clone.get()));

    // The packed cases a list reads are cases, whatever kind the bytes came from.
    CKestrinCase source;
    source.SetMain("Smith v Jones", "Smith", "g");
    const std::vector<uint8_t> bytes = source.Pack();
    CKestrinCaseList cases;
    ASSERT_EQ(1, cases.AddPacked(bytes.size(), bytes.data()));
    EXPECT_EQ(nullptr, dynamic_cast<CKestrinBundle*>(static_cast<CKestrinNode*>(cases.GetAt(0))));

    CKestrinBundleList bundles;
    bundles.Append(std::make_unique<CKestrinBundle>());
    bundles.RemoveAll();
    EXPECT_EQ(0, bundles.GetCount());
}
