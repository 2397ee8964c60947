-- Negative rectangle corners of annotations on image items become 0. Annotations of transcripts
-- and of documents, pleadings and research that are not images keep theirs.
UPDATE Annotation
   SET RawLocation1 = CASE WHEN RawLocation1 < 0 THEN 0 ELSE RawLocation1 END,
       RawLocation4 = CASE WHEN RawLocation4 < 0 THEN 0 ELSE RawLocation4 END
 WHERE (RawLocation1 < 0 OR RawLocation4 < 0)
   AND TranscriptId IS NULL
   AND NOT EXISTS (SELECT 1 FROM Document DC WHERE DC.DocumentId = Annotation.DocumentId AND NOT DC.IsImage)
   AND NOT EXISTS (SELECT 1 FROM Pleading PL WHERE PL.PleadingId = Annotation.PleadingId AND NOT PL.IsImage)
   AND NOT EXISTS (SELECT 1 FROM Research RE WHERE RE.ResearchId = Annotation.ResearchId AND NOT RE.IsImage);
