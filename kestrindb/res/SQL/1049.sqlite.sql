-- Every (group, item) pair: the members of a group and the items its "all" flags cover.
-- The arms are UNION ALL: each covers one item type and gives one row per group and item, so
-- there is nothing to make distinct, and SQLite pushes a query's GroupId and ItemType into each
-- arm of such a compound instead of building every group's pairs first.
CREATE VIEW @ObjectName AS
SELECT G.GroupId, IT.ItemId, IT.ItemType, IT.LegacyId, NULL AS NavCatId, G.IsVisible
  FROM QvGroup G INNER JOIN TVRItem IT ON IT.ItemType = 0
 WHERE G.AllTx <> 0 OR EXISTS (SELECT 1 FROM GroupMembers GM WHERE GM.GroupId = G.GroupId AND GM.TranscriptId = IT.LegacyId)
UNION ALL
SELECT G.GroupId, IT.ItemId, IT.ItemType, IT.LegacyId, RE.NavCatID, G.IsVisible
  FROM QvGroup G INNER JOIN TVRItem IT ON IT.ItemType = 20 INNER JOIN Research RE ON RE.ResearchId = IT.LegacyId
 WHERE G.AllRes <> 0 OR EXISTS (SELECT 1 FROM GroupMembers GM WHERE GM.GroupId = G.GroupId AND GM.ResearchId = IT.LegacyId)
UNION ALL
SELECT G.GroupId, IT.ItemId, IT.ItemType, IT.LegacyId, DC.NavCatID, G.IsVisible
  FROM QvGroup G INNER JOIN TVRItem IT ON IT.ItemType = 12 INNER JOIN Document DC ON DC.DocumentId = IT.LegacyId
 WHERE (DC.NavCatID IS NULL AND G.AllDoc <> 0)
    OR (DC.NavCatID IS NOT NULL AND EXISTS (SELECT 1 FROM GroupCategoryFlags F
            WHERE F.GroupId = G.GroupId AND F.NavCatId = DC.NavCatID AND F.AllSelected <> 0))
    OR EXISTS (SELECT 1 FROM GroupMembers GM WHERE GM.GroupId = G.GroupId AND GM.DocumentId = IT.LegacyId)
UNION ALL
SELECT G.GroupId, IT.ItemId, IT.ItemType, IT.LegacyId, PL.NavCatID, G.IsVisible
  FROM QvGroup G INNER JOIN TVRItem IT ON IT.ItemType = 19 INNER JOIN Pleading PL ON PL.PleadingId = IT.LegacyId
 WHERE (PL.NavCatID IS NULL AND G.AllPle <> 0)
    OR (PL.NavCatID IS NOT NULL AND EXISTS (SELECT 1 FROM GroupCategoryFlags F
            WHERE F.GroupId = G.GroupId AND F.NavCatId = PL.NavCatID AND F.AllSelected <> 0))
    OR EXISTS (SELECT 1 FROM GroupMembers GM WHERE GM.GroupId = G.GroupId AND GM.PleadingId = IT.LegacyId)
