-- The dates of documents, pleadings and research whose time was never set, at noon of their day.
UPDATE Document SET Date = date_trunc('day', Date) + INTERVAL '12 hours' WHERE Date IS NOT NULL AND DatesTimeSet IS NOT TRUE;
UPDATE Pleading SET Date = date_trunc('day', Date) + INTERVAL '12 hours' WHERE Date IS NOT NULL AND DatesTimeSet IS NOT TRUE;
UPDATE Research SET Date = date_trunc('day', Date) + INTERVAL '12 hours' WHERE Date IS NOT NULL AND DatesTimeSet IS NOT TRUE;
