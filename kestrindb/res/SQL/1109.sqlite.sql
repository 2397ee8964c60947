-- A new KeyFact row gets its item.
CREATE TRIGGER @ObjectName AFTER INSERT ON KeyFact
BEGIN
    INSERT INTO TVRItem (ItemType, LegacyId) VALUES (21, NEW.KeyFactId);
END
