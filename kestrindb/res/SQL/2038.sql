-- The texts longer than 255 characters that the re-split of long texts will touch: item notes,
-- annotation comments and key fact descriptions. Trailing blanks are not counted.
SELECT (SELECT COUNT(*) FROM TVRItemNote WHERE length(rtrim(NoteContent)) > 255) AS Notescount,
       (SELECT COUNT(*) FROM Annotation WHERE length(rtrim(Comments)) > 255) AS AnnotCount,
       (SELECT COUNT(*) FROM KeyFact WHERE length(rtrim(Description)) > 255) AS KeyDescCount
