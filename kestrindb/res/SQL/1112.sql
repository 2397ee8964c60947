-- The items by their legacy ids; rows deleted through the view leave the item table.
CREATE VIEW @ObjectName AS SELECT IT.ItemId, IT.ItemType, IT.LegacyId FROM TVRItem IT
