-- The item layer of an older case: every transcript, document, pleading and research row gets its
-- item; transcript comments and research comments become item notes under their items; research
-- categories become top-level issues that their research items are linked to. Run in one
-- transaction by its caller.
INSERT INTO TVRItem (LegacyId, ItemType) SELECT TX.TranscriptId, @TranscriptType FROM Transcript TX
 WHERE NOT EXISTS (SELECT 1 FROM TVRItem IT WHERE IT.ItemType = @TranscriptType AND IT.LegacyId = TX.TranscriptId);
INSERT INTO TVRItem (LegacyId, ItemType) SELECT DC.DocumentId, @DocumentType FROM Document DC
 WHERE NOT EXISTS (SELECT 1 FROM TVRItem IT WHERE IT.ItemType = @DocumentType AND IT.LegacyId = DC.DocumentId);
INSERT INTO TVRItem (LegacyId, ItemType) SELECT PL.PleadingId, @PleadingType FROM Pleading PL
 WHERE NOT EXISTS (SELECT 1 FROM TVRItem IT WHERE IT.ItemType = @PleadingType AND IT.LegacyId = PL.PleadingId);
INSERT INTO TVRItem (LegacyId, ItemType) SELECT RE.ResearchId, @ResearchType FROM Research RE
 WHERE NOT EXISTS (SELECT 1 FROM TVRItem IT WHERE IT.ItemType = @ResearchType AND IT.LegacyId = RE.ResearchId);

-- Transcript comments: a note item per commented transcript, found again by its LegacyId until
-- the notes are written, then cleared.
INSERT INTO TVRItem (LegacyId, ItemType) SELECT TX.TranscriptId, @ItemNoteType FROM Transcript TX
 WHERE length(rtrim(TX.Comment)) > 0;
INSERT INTO TVRItemNote (NoteItemId, ParentItemId, NoteContent, NoteType, Author, UserId)
SELECT N.ItemId, P.ItemId, TX.Comment, @ItemNoteNoteType, @AuthorName, @AuthorId
  FROM TVRItem N INNER JOIN Transcript TX ON N.LegacyId = TX.TranscriptId
  INNER JOIN TVRItem P ON P.ItemType = @TranscriptType AND P.LegacyId = TX.TranscriptId
 WHERE N.ItemType = @ItemNoteType;
UPDATE TVRItem SET LegacyId = NULL WHERE ItemType = @ItemNoteType;
UPDATE Transcript SET Comment = '' WHERE length(Comment) > 0;

-- Research comments, the same way.
INSERT INTO TVRItem (LegacyId, ItemType) SELECT RE.ResearchId, @ItemNoteType FROM Research RE
 WHERE length(rtrim(RE.Comments)) > 0;
INSERT INTO TVRItemNote (NoteItemId, ParentItemId, NoteContent, NoteType, Author, UserId)
SELECT N.ItemId, P.ItemId, RE.Comments, @ItemNoteNoteType, @AuthorName, @AuthorId
  FROM TVRItem N INNER JOIN Research RE ON N.LegacyId = RE.ResearchId
  INNER JOIN TVRItem P ON P.ItemType = @ResearchType AND P.LegacyId = RE.ResearchId
 WHERE N.ItemType = @ItemNoteType;
UPDATE TVRItem SET LegacyId = NULL WHERE ItemType = @ItemNoteType;
UPDATE Research SET Comments = '' WHERE length(Comments) > 0;

-- Research categories: each category not yet the name of a top-level issue becomes one, numbered
-- on from the highest top-level number in the order of the names.
INSERT INTO Issue (Color, Name, Numbering, SortOrder)
SELECT @IssueColor, C.Category, CAST(B.Base + C.Position AS TEXT) || '.0',
       printf('%03d', B.Base + C.Position) || '000000'
  FROM (SELECT Category, ROW_NUMBER() OVER (ORDER BY Category) AS Position
          FROM (SELECT DISTINCT RE.Category FROM Research RE
                 WHERE length(rtrim(RE.Category)) > 0
                   AND NOT EXISTS (SELECT 1 FROM Issue IU WHERE IU.Numbering LIKE '%.0' AND IU.Name = RE.Category)) D) C,
       (SELECT COALESCE(MAX(CAST(substr(Numbering, 1, length(Numbering) - 2) AS INTEGER)), 0) AS Base
          FROM Issue WHERE Numbering LIKE '%.0') B;
INSERT INTO TVRItemIssue (ItemId, IssueId)
SELECT DISTINCT L.ItemId, L.IssueId
  FROM (SELECT IT.ItemId,
               (SELECT MIN(IU.IssueId) FROM Issue IU WHERE IU.Numbering LIKE '%.0' AND IU.Name = RE.Category) AS IssueId
          FROM Research RE INNER JOIN TVRItem IT ON IT.ItemType = @ResearchType AND IT.LegacyId = RE.ResearchId
         WHERE length(rtrim(RE.Category)) > 0) L
 WHERE L.IssueId IS NOT NULL
   AND NOT EXISTS (SELECT 1 FROM TVRItemIssue II WHERE II.ItemId = L.ItemId AND II.IssueId = L.IssueId);
UPDATE Research SET Category = NULL WHERE Category IS NOT NULL;

SELECT 1 AS UpgradeResult;
