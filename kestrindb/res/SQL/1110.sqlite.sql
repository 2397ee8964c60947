-- A deleted KeyFact row takes its item with it.
CREATE TRIGGER @ObjectName AFTER DELETE ON KeyFact
BEGIN
    DELETE FROM TVRItem WHERE ItemType = 21 AND LegacyId = OLD.KeyFactId;
END
