-- The visible groups with their paths from the root, joined by backslashes. The climb stops at
-- a group already on the path, so a parent chain that comes back on itself ends.
CREATE VIEW @ObjectName AS
WITH RECURSIVE up (StartId, GroupId, Name, Depth, Seen) AS (
    SELECT G.GroupId, G.GroupId, G.Name, 0, ',' || G.GroupId || ',' FROM QvGroup G
    UNION ALL
    SELECT up.StartId, P.GroupId, P.Name, up.Depth + 1, up.Seen || P.GroupId || ','
      FROM up INNER JOIN TVRGroupRelationship R ON R.GroupId = up.GroupId
              INNER JOIN QvGroup P ON P.GroupId = R.ParentGroupId
     WHERE instr(up.Seen, ',' || P.GroupId || ',') = 0)
SELECT G.GroupId, G.Name,
       (SELECT group_concat(Name, '\') FROM (SELECT up.Name FROM up WHERE up.StartId = G.GroupId ORDER BY up.Depth DESC))
           AS GroupPath
  FROM QvGroup G WHERE G.IsVisible <> 0
