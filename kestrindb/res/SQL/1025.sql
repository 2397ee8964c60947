-- Activates a build: it becomes active, every other build is retired, with its word wheel
-- (@REMOVE_ALL) when it uses another one, else keeping it (@REMOVE). Run in one transaction by
-- its caller, which commits only when the build was there to activate (UpdateSuccess 1).
UPDATE WIBuildInfo SET Status = @ACTIVE WHERE BuildId = @BUILD_ID;
UPDATE WIBuildInfo SET Status = @REMOVE_ALL
 WHERE BuildId <> @BUILD_ID AND WordWheelBuildId <> @WORD_WHEEL_BUILD_ID;
UPDATE WIBuildInfo SET Status = @REMOVE
 WHERE BuildId <> @BUILD_ID AND WordWheelBuildId = @WORD_WHEEL_BUILD_ID;
SELECT COUNT(*) AS UpdateSuccess FROM WIBuildInfo WHERE BuildId = @BUILD_ID AND Status = @ACTIVE;
