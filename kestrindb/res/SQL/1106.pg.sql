-- A deleted Pleading row takes its item with it, and the notes under that item first.
CREATE OR REPLACE FUNCTION tvr_pleading_delete_item() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    DELETE FROM TVRItemNote WHERE ParentItemId IN (SELECT ItemId FROM TVRItem WHERE ItemType = 19 AND LegacyId = OLD.PleadingId);
    DELETE FROM TVRItem WHERE ItemType = 19 AND LegacyId = OLD.PleadingId;
    RETURN OLD;
END
$body$;
CREATE TRIGGER @ObjectName AFTER DELETE ON Pleading FOR EACH ROW EXECUTE FUNCTION tvr_pleading_delete_item();
