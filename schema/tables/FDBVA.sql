-- Scratch rows of a bill-of-materials printout: the exploded lines of one run, written and read
-- in one transaction. Global temporary: each connection sees only its own rows, so workstations
-- printing at the same time do not meet.
CREATE GLOBAL TEMPORARY TABLE FDBVA (
  DBP_PROGRE INTEGER NOT NULL,
  DBP_LIV CHAR(2),
  DBP_COMPONENTE CHAR(26),
  DBP_DESCRI CHAR(80),
  DBP_CSTCMP NUMERIC(18,5),
  DBP_CSTLAV NUMERIC(18,5),
  DBP_CSTSTD NUMERIC(18,5),
  DBP_CSTULT NUMERIC(18,5),
  DBP_CSTIN NUMERIC(18,5),
  DBP_UMTEC CHAR(4),
  DBP_UMACQ CHAR(4),
  DBP_QTATEC NUMERIC(18,6),
  DBP_QTAACQ NUMERIC(18,6),
  DBP_VALORESTD NUMERIC(18,5),
  DBP_VALOREULT NUMERIC(18,5)
) ON COMMIT DELETE ROWS;
