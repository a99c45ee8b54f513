-- Scratch text lines of the where-used printout, written and read in one transaction; global
-- temporary, so each connection sees only its own rows.
CREATE GLOBAL TEMPORARY TABLE FDBPR (
  DBR_PROGRE INTEGER NOT NULL,
  DESCRI VARCHAR(120)
) ON COMMIT DELETE ROWS;
