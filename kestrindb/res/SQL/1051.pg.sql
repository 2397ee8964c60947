-- The names from the root group down to the group, joined by the separator. A parent chain that
-- comes back on itself is cut after 1000 steps rather than followed for ever.
CREATE OR REPLACE FUNCTION @ObjectName(GroupId integer, Separator text) RETURNS text LANGUAGE sql STABLE AS $body$
    WITH RECURSIVE up (GroupId, Name, Depth) AS (
        SELECT G.GroupId, G.Name, 0 FROM QvGroup G WHERE G.GroupId = $1
        UNION ALL
        SELECT P.GroupId, P.Name, up.Depth + 1
          FROM up INNER JOIN TVRGroupRelationship R ON R.GroupId = up.GroupId
                  INNER JOIN QvGroup P ON P.GroupId = R.ParentGroupId
         WHERE up.Depth < 1000)
    SELECT string_agg(up.Name::text, $2 ORDER BY up.Depth DESC) FROM up
$body$;
