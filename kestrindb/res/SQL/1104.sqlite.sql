-- A deleted Document row takes its item with it, and the notes under that item first.
CREATE TRIGGER @ObjectName AFTER DELETE ON Document
BEGIN
    DELETE FROM TVRItemNote WHERE ParentItemId IN (SELECT ItemId FROM TVRItem WHERE ItemType = 12 AND LegacyId = OLD.DocumentId);
    DELETE FROM TVRItem WHERE ItemType = 12 AND LegacyId = OLD.DocumentId;
END
