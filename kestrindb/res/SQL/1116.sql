-- The entries that link a transcript to a registered document or pleading, with the linked item's
-- and the transcript's names.
CREATE VIEW @ObjectName AS
SELECT ST.StructureId, ST.Type, ST.TopPos, ST.BottomPos, ST.TranscriptId, ST.DocumentId, ST.DisplayPosition,
       ST.PleadingId, DC.GUID AS LinkGuid, DC.Name AS LinkName, DC.NumImages, DC.NavCatID,
       TX.GUID AS TxGuid, TX.Name AS TxName
  FROM Structure ST
  INNER JOIN TVRItem IT ON IT.ItemType = 12 AND IT.LegacyId = ST.DocumentId
  INNER JOIN Document DC ON DC.DocumentId = ST.DocumentId
  INNER JOIN Transcript TX ON TX.TranscriptId = ST.TranscriptId
UNION ALL
SELECT ST.StructureId, ST.Type, ST.TopPos, ST.BottomPos, ST.TranscriptId, ST.DocumentId, ST.DisplayPosition,
       ST.PleadingId, PL.GUID, PL.Name, PL.NumImages, PL.NavCatID, TX.GUID, TX.Name
  FROM Structure ST
  INNER JOIN TVRItem IT ON IT.ItemType = 19 AND IT.LegacyId = ST.PleadingId
  INNER JOIN Pleading PL ON PL.PleadingId = ST.PleadingId
  INNER JOIN Transcript TX ON TX.TranscriptId = ST.TranscriptId
