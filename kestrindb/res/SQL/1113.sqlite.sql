-- A view takes no DELETE of its own here: the rows go from the item table.
CREATE TRIGGER @ObjectName INSTEAD OF DELETE ON TVRItemLegacyView
BEGIN
    DELETE FROM TVRItem WHERE ItemId = OLD.ItemId;
END
