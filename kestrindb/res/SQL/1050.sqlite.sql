-- The visible groups with their paths from the root, joined by backslashes. A parent chain that
-- comes back on itself is cut after 1000 steps rather than followed for ever.
CREATE VIEW @ObjectName AS
WITH RECURSIVE up (StartId, GroupId, Name, Depth) AS (
    SELECT G.GroupId, G.GroupId, G.Name, 0 FROM QvGroup G
    UNION ALL
    SELECT up.StartId, P.GroupId, P.Name, up.Depth + 1
      FROM up INNER JOIN TVRGroupRelationship R ON R.GroupId = up.GroupId
              INNER JOIN QvGroup P ON P.GroupId = R.ParentGroupId
     WHERE up.Depth < 1000)
SELECT G.GroupId, G.Name,
       (SELECT group_concat(Name, '\') FROM (SELECT up.Name FROM up WHERE up.StartId = G.GroupId ORDER BY up.Depth DESC))
           AS GroupPath
  FROM QvGroup G WHERE G.IsVisible <> 0
