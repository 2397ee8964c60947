-- A deleted Pleading row takes its item with it, and the notes under that item first.
CREATE TRIGGER @ObjectName AFTER DELETE ON Pleading
BEGIN
    DELETE FROM TVRItemNote WHERE ParentItemId IN (SELECT ItemId FROM TVRItem WHERE ItemType = 19 AND LegacyId = OLD.PleadingId);
    DELETE FROM TVRItem WHERE ItemType = 19 AND LegacyId = OLD.PleadingId;
END
