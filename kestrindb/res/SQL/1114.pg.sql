-- Every transcript, document, pleading and research item with its item id and shared fields; the
-- category order is that of its custom category, else that of its fixed category.
CREATE VIEW @ObjectName AS
SELECT IT.ItemId, IT.ItemType, IT.LegacyId, TX.GUID, TX.Name, NULL AS Type, NULL AS Author, TX.Date,
       FALSE AS DatesTimeSet, FALSE AS HasOCR, FALSE AS IsImage, NULL AS NavCatId, 1 AS CatOrder
  FROM TVRItem IT INNER JOIN Transcript TX ON IT.ItemType = 0 AND IT.LegacyId = TX.TranscriptId
UNION ALL
SELECT IT.ItemId, IT.ItemType, IT.LegacyId, DC.GUID, DC.Name, DC.Type, DC.Author, DC.Date,
       DC.DatesTimeSet, DC.HasOCR, DC.IsImage, DC.NavCatID, COALESCE(NC.NC_GeneralOrder, 2)
  FROM TVRItem IT INNER JOIN Document DC ON IT.ItemType = 12 AND IT.LegacyId = DC.DocumentId
  LEFT OUTER JOIN NavigationCategory NC ON NC.NC_FauxDbType = DC.NavCatID
UNION ALL
SELECT IT.ItemId, IT.ItemType, IT.LegacyId, PL.GUID, PL.Name, PL.Type, PL.Author, PL.Date,
       PL.DatesTimeSet, PL.HasOCR, PL.IsImage, PL.NavCatID, COALESCE(NC.NC_GeneralOrder, 3)
  FROM TVRItem IT INNER JOIN Pleading PL ON IT.ItemType = 19 AND IT.LegacyId = PL.PleadingId
  LEFT OUTER JOIN NavigationCategory NC ON NC.NC_FauxDbType = PL.NavCatID
UNION ALL
SELECT IT.ItemId, IT.ItemType, IT.LegacyId, RE.GUID, RE.Title, RE.Type, RE.Author, RE.Date,
       RE.DatesTimeSet, RE.HasOCR, RE.IsImage, RE.NavCatID, COALESCE(NC.NC_GeneralOrder, 4)
  FROM TVRItem IT INNER JOIN Research RE ON IT.ItemType = 20 AND IT.LegacyId = RE.ResearchId
  LEFT OUTER JOIN NavigationCategory NC ON NC.NC_FauxDbType = RE.NavCatID
