-- A deleted Document row takes its item with it, and the notes under that item first.
CREATE OR REPLACE FUNCTION tvr_document_delete_item() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    DELETE FROM TVRItemNote WHERE ParentItemId IN (SELECT ItemId FROM TVRItem WHERE ItemType = 12 AND LegacyId = OLD.DocumentId);
    DELETE FROM TVRItem WHERE ItemType = 12 AND LegacyId = OLD.DocumentId;
    RETURN OLD;
END
$body$;
CREATE TRIGGER @ObjectName AFTER DELETE ON Document FOR EACH ROW EXECUTE FUNCTION tvr_document_delete_item();
