-- Serialises the inserts of groups under one parent (the parameter) until the transaction
-- ends, so that the name check and the insert see every group inserted before them.
SELECT pg_advisory_xact_lock(1002, ?)
