-- A deleted Transcript row takes its item with it, and the notes under that item first.
CREATE TRIGGER @ObjectName AFTER DELETE ON Transcript
BEGIN
    DELETE FROM TVRItemNote WHERE ParentItemId IN (SELECT ItemId FROM TVRItem WHERE ItemType = 0 AND LegacyId = OLD.TranscriptId);
    DELETE FROM TVRItem WHERE ItemType = 0 AND LegacyId = OLD.TranscriptId;
END
