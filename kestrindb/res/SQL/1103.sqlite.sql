-- A new Document row gets its item.
CREATE TRIGGER @ObjectName AFTER INSERT ON Document
BEGIN
    INSERT INTO TVRItem (ItemType, LegacyId) VALUES (12, NEW.DocumentId);
END
