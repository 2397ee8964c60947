-- A new build row. An update build (@REBUILD 0) shares the word wheel of the active build (of
-- the current build when none is active, as after a first build); a rebuild gets a word wheel
-- of its own, numbered as the build. Run in one transaction by its
-- caller; answers the new row's ids.
INSERT INTO WIBuildInfo (Status, WordWheelBuildId)
VALUES (@BuildStatus,
        CASE WHEN @REBUILD = 1 THEN 0
             ELSE COALESCE((SELECT WordWheelBuildId FROM WIBuildInfo WHERE Status = @ACTIVE
                             ORDER BY BuildId DESC LIMIT 1),
                            (SELECT WordWheelBuildId FROM WIBuildInfo
                              WHERE Status IN (@FIRST, @USABLE, @REBUILD_REQUIRED)
                              ORDER BY BuildId DESC LIMIT 1), 0) END);
UPDATE WIBuildInfo SET WordWheelBuildId = BuildId WHERE BuildId = last_insert_rowid() AND @REBUILD = 1;
SELECT BuildId, WordWheelBuildId FROM WIBuildInfo WHERE BuildId = last_insert_rowid();
