-- E-invoice settings, read at start: NUMTAB 1 the general ones (GPAG, CHKISO, DOART73, NEWVER),
-- NUMTAB 2 the 18 mail keys; NUMTAB 3 "SDIRUN", the row an e-invoice run locks (added by the first
-- run). No key: a code written twice counts twice.
CREATE TABLE FATT_FECONF (
  NUMTAB INTEGER NOT NULL,
  CODICE VARCHAR(20) NOT NULL,
  VAL_CHAR1 VARCHAR(250),
  VAL_INT1 INTEGER
);
CREATE INDEX FATT_FECONF_NUMTAB ON FATT_FECONF (NUMTAB);
