-- Whether a group selects every item of a custom category: the AllSelected value of its
-- GroupCategoryFlags row, 0 when it has none.
CREATE OR REPLACE FUNCTION @ObjectName(GroupId integer, NavCatId integer) RETURNS integer LANGUAGE sql STABLE AS $body$
    SELECT COALESCE((SELECT CASE WHEN F.AllSelected THEN 1 ELSE 0 END FROM GroupCategoryFlags F
                      WHERE F.GroupId = $1 AND F.NavCatId = $2), 0)
$body$;
