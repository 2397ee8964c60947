-- A new Document row gets its item.
CREATE OR REPLACE FUNCTION tvr_document_insert_item() RETURNS trigger LANGUAGE plpgsql AS $body$
BEGIN
    INSERT INTO TVRItem (ItemType, LegacyId) VALUES (12, NEW.DocumentId);
    RETURN NEW;
END
$body$;
CREATE TRIGGER @ObjectName AFTER INSERT ON Document FOR EACH ROW EXECUTE FUNCTION tvr_document_insert_item();
