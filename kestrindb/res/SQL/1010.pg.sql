SELECT AN.AnnotationId, AN.RawLocation1, AN.RawLocation2, AN.RawLocation3, AN.RawLocation4, AN.RawLocation5,
       AN.DisplayLocationCache, AN.UserId, AN.Attachment, AN.IsQuickMark, AN.PrimaryIssue, IU.Color, AN.Comments,
       US.UserUserName,
       (SELECT string_agg(CAST(IA2.IssueId AS varchar) || ',', '' ORDER BY IU2.SortOrder, IA2.IssueId)
          FROM IssueAnnotation IA2 INNER JOIN Issue IU2 ON IU2.IssueId = IA2.IssueId
         WHERE IA2.AnnotationId = AN.AnnotationId) AS IssueList
  FROM Annotation AS AN
  LEFT OUTER JOIN Issue AS IU ON AN.PrimaryIssue = IU.IssueId
  LEFT OUTER JOIN QvUser AS US ON AN.UserId = US.UserId
 WHERE @ContentKeyField = @ContentId
   AND (EXISTS (SELECT 1 FROM IssueAnnotation IA
                 WHERE IA.AnnotationId = AN.AnnotationId AND (@AllIssues > 0 OR IA.IssueId IN (@IssueList)))
        OR (NOT EXISTS (SELECT 1 FROM IssueAnnotation IA WHERE IA.AnnotationId = AN.AnnotationId)
            AND ((@NoIssues > 0 AND NOT AN.IsQuickMark) OR (@IsQuickmark > 0 AND AN.IsQuickMark))))
