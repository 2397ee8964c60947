-- The tables, procedures and generators of a version 9/10 repository as the Firebird back end
-- reads and writes them, for the tests' repositories. Identifiers are the upper-case
-- hexadecimal text of their bytes; group and role numbers are integers.
-- Statements end with ";" and procedure bodies, between SET TERM lines, with "^".

-- The repository's one row; the tests write it with the version they need.
-- R_UUID, R_BEUID, R_CUID, R_SNUID: the last identifier handed out of each kind.
CREATE TABLE QVRepository (r_uid VARCHAR(64) NOT NULL PRIMARY KEY, r_name VARCHAR(128),
  r_version NUMERIC(5, 2), r_uuid VARCHAR(64), r_beuid VARCHAR(64), r_cuid VARCHAR(64),
  r_snuid VARCHAR(64));
CREATE TABLE QVRepOptions (ro_key VARCHAR(64) NOT NULL, ro_value VARCHAR(1024));
-- up_uuid: the user's number as text.
CREATE TABLE QVUserPref (up_uuid VARCHAR(64) NOT NULL, up_key VARCHAR(1024), up_value VARCHAR(1024));
CREATE TABLE QVUser (u_uid VARCHAR(64) NOT NULL PRIMARY KEY, u_username VARCHAR(64),
  u_firstname VARCHAR(64), u_lastname VARCHAR(64), u_email VARCHAR(128), u_state INTEGER);
CREATE TABLE QVBusinessEntity (be_uid VARCHAR(64) NOT NULL PRIMARY KEY, be_name VARCHAR(128),
  be_address1 VARCHAR(128), be_address2 VARCHAR(128), be_suburb VARCHAR(64), be_city VARCHAR(64),
  be_postcode VARCHAR(16), be_country VARCHAR(64), be_phone VARCHAR(32), be_fax VARCHAR(32),
  be_displayname VARCHAR(128), be_type CHAR(1), be_billable CHAR(1));
CREATE TABLE QVBusinessEntityUser (beu_beuid VARCHAR(64) NOT NULL, beu_uuid VARCHAR(64) NOT NULL,
  PRIMARY KEY (beu_beuid, beu_uuid));
CREATE TABLE QVRolePermission (rp_rluid INTEGER NOT NULL, rp_suid VARCHAR(64) NOT NULL,
  rp_pmuid VARCHAR(64) NOT NULL, rp_state INTEGER, PRIMARY KEY (rp_rluid, rp_suid, rp_pmuid));
CREATE TABLE QVRole (rl_uid INTEGER NOT NULL PRIMARY KEY, rl_name VARCHAR(64), rl_type INTEGER);
CREATE TABLE QVBusinessUserRole (bur_beuid VARCHAR(64) NOT NULL, bur_uuid VARCHAR(64) NOT NULL,
  bur_rluid INTEGER NOT NULL, PRIMARY KEY (bur_beuid, bur_uuid, bur_rluid));
CREATE TABLE QVCase (c_uid VARCHAR(64) NOT NULL PRIMARY KEY, c_name VARCHAR(128),
  c_state INTEGER, c_beuid VARCHAR(64), c_comment BLOB SUB_TYPE TEXT);
-- cu_date: the end of the user's lease of the case.
CREATE TABLE QVCaseUser (cu_cuid VARCHAR(64) NOT NULL, cu_uuid VARCHAR(64) NOT NULL,
  cu_date TIMESTAMP, cu_state INTEGER, PRIMARY KEY (cu_cuid, cu_uuid));
CREATE TABLE QVSession (sn_uid VARCHAR(64) NOT NULL PRIMARY KEY, sn_name VARCHAR(128),
  sn_closed INTEGER, sn_beuid VARCHAR(64));
CREATE TABLE QVTransactionLog (tx_uid INTEGER NOT NULL PRIMARY KEY, tx_beuid VARCHAR(64),
  tx_text VARCHAR(256));
CREATE TABLE QVSessionUser (snu_snuid VARCHAR(64) NOT NULL, snu_uuid VARCHAR(64) NOT NULL,
  PRIMARY KEY (snu_snuid, snu_uuid));
CREATE TABLE QVQuarrel (q_uid INTEGER NOT NULL PRIMARY KEY, q_name VARCHAR(128), q_type INTEGER);
CREATE TABLE QVQuarrelCase (qc_quid INTEGER NOT NULL, qc_cuid VARCHAR(64) NOT NULL,
  PRIMARY KEY (qc_quid, qc_cuid));
CREATE TABLE QVQuarrelUserRole (qur_quid INTEGER NOT NULL, qur_uuid VARCHAR(64) NOT NULL,
  qur_rluid INTEGER NOT NULL, PRIMARY KEY (qur_quid, qur_uuid, qur_rluid));

CREATE SEQUENCE SEQ_ROLE_UID;
CREATE SEQUENCE SEQ_DT_UID;
CREATE SEQUENCE SEQ_QUARREL_UID;
ALTER SEQUENCE SEQ_ROLE_UID RESTART WITH 100;

SET TERM ^ ;

CREATE PROCEDURE ROLE_UID_GEN RETURNS (id INTEGER) AS
BEGIN
  id = NEXT VALUE FOR SEQ_ROLE_UID;
  SUSPEND;
END^

CREATE PROCEDURE DT_UID_GEN RETURNS (id INTEGER) AS
BEGIN
  id = NEXT VALUE FOR SEQ_DT_UID;
  SUSPEND;
END^

CREATE PROCEDURE QUARREL_UID_GEN RETURNS (id INTEGER) AS
BEGIN
  id = NEXT VALUE FOR SEQ_QUARREL_UID;
  SUSPEND;
END^

-- Membership: adding a member who is one already succeeds and adds nothing; removing one who is
-- none fails.
CREATE PROCEDURE sp_AddBusinessUser (beuid VARCHAR(64), uuid VARCHAR(64)) RETURNS (success INTEGER) AS
BEGIN
  UPDATE OR INSERT INTO QVBusinessEntityUser (beu_beuid, beu_uuid) VALUES (:beuid, :uuid)
    MATCHING (beu_beuid, beu_uuid);
  success = 1;
  SUSPEND;
END^

CREATE PROCEDURE sp_RemoveBusinessUser (beuid VARCHAR(64), uuid VARCHAR(64)) RETURNS (success INTEGER) AS
BEGIN
  DELETE FROM QVBusinessUserRole WHERE bur_beuid = :beuid AND bur_uuid = :uuid;
  DELETE FROM QVBusinessEntityUser WHERE beu_beuid = :beuid AND beu_uuid = :uuid;
  success = IIF(ROW_COUNT > 0, 1, 0);
  SUSPEND;
END^

CREATE PROCEDURE sp_AddCaseUser (cuid VARCHAR(64), uuid VARCHAR(64)) RETURNS (success INTEGER) AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM QVCaseUser WHERE cu_cuid = :cuid AND cu_uuid = :uuid)) THEN
    INSERT INTO QVCaseUser (cu_cuid, cu_uuid, cu_state) VALUES (:cuid, :uuid, 0);
  success = 1;
  SUSPEND;
END^

CREATE PROCEDURE sp_RemoveCaseUser (cuid VARCHAR(64), uuid VARCHAR(64)) RETURNS (success INTEGER) AS
BEGIN
  DELETE FROM QVCaseUser WHERE cu_cuid = :cuid AND cu_uuid = :uuid;
  success = IIF(ROW_COUNT > 0, 1, 0);
  SUSPEND;
END^

CREATE PROCEDURE sp_AddSessionUser (snuid VARCHAR(64), uuid VARCHAR(64)) RETURNS (success INTEGER) AS
BEGIN
  UPDATE OR INSERT INTO QVSessionUser (snu_snuid, snu_uuid) VALUES (:snuid, :uuid)
    MATCHING (snu_snuid, snu_uuid);
  success = 1;
  SUSPEND;
END^

CREATE PROCEDURE sp_RemoveSessionUser (snuid VARCHAR(64), uuid VARCHAR(64)) RETURNS (success INTEGER) AS
BEGIN
  DELETE FROM QVSessionUser WHERE snu_snuid = :snuid AND snu_uuid = :uuid;
  success = IIF(ROW_COUNT > 0, 1, 0);
  SUSPEND;
END^

-- The lease of a case user runs the given number of seconds from now; a user of no case row has
-- none to renew. Another user's running lease is no concern of this procedure.
CREATE PROCEDURE sp_RenewCaseLease (cuid VARCHAR(64), uuid VARCHAR(64), seconds INTEGER)
  RETURNS (success INTEGER) AS
BEGIN
  UPDATE QVCaseUser SET cu_date = DATEADD(:seconds SECOND TO CURRENT_TIMESTAMP)
    WHERE cu_cuid = :cuid AND cu_uuid = :uuid;
  success = IIF(ROW_COUNT > 0, 1, 0);
  SUSPEND;
END^

CREATE PROCEDURE sp_SetCaseFlags (cuid VARCHAR(64), uuid VARCHAR(64), flags INTEGER)
  RETURNS (success INTEGER) AS
BEGIN
  UPDATE QVCaseUser SET cu_state = BIN_OR(COALESCE(cu_state, 0), :flags)
    WHERE cu_cuid = :cuid AND cu_uuid = :uuid;
  success = IIF(ROW_COUNT > 0, 1, 0);
  SUSPEND;
END^

CREATE PROCEDURE sp_ResetCaseFlags (cuid VARCHAR(64), uuid VARCHAR(64), flags INTEGER)
  RETURNS (success INTEGER) AS
BEGIN
  UPDATE QVCaseUser SET cu_state = BIN_AND(COALESCE(cu_state, 0), BIN_NOT(:flags))
    WHERE cu_cuid = :cuid AND cu_uuid = :uuid;
  success = IIF(ROW_COUNT > 0, 1, 0);
  SUSPEND;
END^

-- The user's implicit role (type 1) in a business: made on first request for a member of the
-- business; no row for one who is none.
CREATE PROCEDURE sp_GetImplicitBusinessRole (beuid VARCHAR(64), uuid VARCHAR(64)) RETURNS (rl_uid INTEGER) AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM QVBusinessEntityUser WHERE beu_beuid = :beuid AND beu_uuid = :uuid)) THEN
    EXIT;
  rl_uid = (SELECT FIRST 1 r.rl_uid FROM QVBusinessUserRole b JOIN QVRole r ON r.rl_uid = b.bur_rluid
            WHERE b.bur_beuid = :beuid AND b.bur_uuid = :uuid AND r.rl_type = 1);
  IF (rl_uid IS NULL) THEN
  BEGIN
    rl_uid = NEXT VALUE FOR SEQ_ROLE_UID;
    INSERT INTO QVRole (rl_uid, rl_name, rl_type) VALUES (:rl_uid, 'Implicit', 1);
    INSERT INTO QVBusinessUserRole (bur_beuid, bur_uuid, bur_rluid) VALUES (:beuid, :uuid, :rl_uid);
  END
  SUSPEND;
END^

-- The user's implicit role in a case: the type-1 role the user holds in the case's own group
-- (group type 1); a row with a NULL role when there is none.
CREATE PROCEDURE sp_GetImplicitCaseRole (cuid VARCHAR(64), uuid VARCHAR(64)) RETURNS (rl_uid INTEGER) AS
BEGIN
  rl_uid = (SELECT FIRST 1 r.rl_uid FROM QVQuarrelCase qc
            JOIN QVQuarrel q ON q.q_uid = qc.qc_quid AND q.q_type = 1
            JOIN QVQuarrelUserRole u ON u.qur_quid = qc.qc_quid AND u.qur_uuid = :uuid
            JOIN QVRole r ON r.rl_uid = u.qur_rluid AND r.rl_type = 1
            WHERE qc.qc_cuid = :cuid);
  SUSPEND;
END^

SET TERM ; ^
