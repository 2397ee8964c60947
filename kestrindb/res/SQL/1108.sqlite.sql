-- A deleted Research row takes its item with it, and the notes under that item first.
CREATE TRIGGER @ObjectName AFTER DELETE ON Research
BEGIN
    DELETE FROM TVRItemNote WHERE ParentItemId IN (SELECT ItemId FROM TVRItem WHERE ItemType = 20 AND LegacyId = OLD.ResearchId);
    DELETE FROM TVRItem WHERE ItemType = 20 AND LegacyId = OLD.ResearchId;
END
