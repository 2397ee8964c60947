-- Every annotation with the item of the content it lies in, that item's category and the
-- category's order.
CREATE VIEW @ObjectName AS
SELECT AN.AnnotationId, IT.ItemId, IT.ItemType, IT.LegacyId, AN.UserId, AN.DateTime,
       AN.RawLocation1, AN.RawLocation2, AN.RawLocation3, AN.RawLocation4, AN.RawLocation5,
       AN.DisplayLocationCache, AN.IsQuickMark, AN.PrimaryIssue, AN.AutoTagId,
       COALESCE(DC.NavCatID, PL.NavCatID, RE.NavCatID) AS NavCatID,
       COALESCE(NC.NC_GeneralOrder, CASE IT.ItemType WHEN 0 THEN 1 WHEN 12 THEN 2 WHEN 19 THEN 3 ELSE 4 END) AS CatOrder
  FROM Annotation AN
  INNER JOIN TVRItem IT ON (IT.ItemType = 0 AND IT.LegacyId = AN.TranscriptId)
                        OR (IT.ItemType = 12 AND IT.LegacyId = AN.DocumentId)
                        OR (IT.ItemType = 19 AND IT.LegacyId = AN.PleadingId)
                        OR (IT.ItemType = 20 AND IT.LegacyId = AN.ResearchId)
  LEFT OUTER JOIN Document DC ON IT.ItemType = 12 AND DC.DocumentId = AN.DocumentId
  LEFT OUTER JOIN Pleading PL ON IT.ItemType = 19 AND PL.PleadingId = AN.PleadingId
  LEFT OUTER JOIN Research RE ON IT.ItemType = 20 AND RE.ResearchId = AN.ResearchId
  LEFT OUTER JOIN NavigationCategory NC ON NC.NC_FauxDbType = COALESCE(DC.NavCatID, PL.NavCatID, RE.NavCatID)
