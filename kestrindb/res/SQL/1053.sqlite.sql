-- The dates of documents, pleadings and research whose time was never set, at noon of their day.
UPDATE Document SET Date = datetime(date(Date), '+12 hours') WHERE Date IS NOT NULL AND COALESCE(DatesTimeSet, 0) <> 1;
UPDATE Pleading SET Date = datetime(date(Date), '+12 hours') WHERE Date IS NOT NULL AND COALESCE(DatesTimeSet, 0) <> 1;
UPDATE Research SET Date = datetime(date(Date), '+12 hours') WHERE Date IS NOT NULL AND COALESCE(DatesTimeSet, 0) <> 1;
