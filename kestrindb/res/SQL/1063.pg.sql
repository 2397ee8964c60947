-- The visible groups that hold an item. Written in PL/pgSQL so that the function can be made
-- before the view it reads.
CREATE OR REPLACE FUNCTION @ObjectName(ItemId integer) RETURNS TABLE (GroupId integer) LANGUAGE plpgsql STABLE AS $body$
BEGIN
    RETURN QUERY SELECT DISTINCT V.GroupId FROM TVRGroupItemView V WHERE V.ItemId = $1 AND V.IsVisible;
END
$body$;
