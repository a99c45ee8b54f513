-- Two tables for the next migration (a table cannot be filled in the transaction that creates
-- it): the log of stock rows merged when SALDIMAG gets its key, and the provisional-number
-- counters kept apart from the numbering series rows.
CREATE TABLE SALDIMAG_FUSIONI (
  SF_CODICE_ART CHAR(26) NOT NULL,
  SF_CODICE_MAG CHAR(16) NOT NULL,
  SF_TIPOMAG CHAR(2) NOT NULL,
  SF_LOTTO CHAR(8),
  SF_UBICAZIONE CHAR(8),
  SF_QTA_GIAC NUMERIC(18,4),
  SF_QTA_TERZI NUMERIC(18,4),
  SF_QTA_IMPEGNATA NUMERIC(18,4),
  SF_DITTA INTEGER,
  SF_DATA_INS TIMESTAMP,
  SF_DATA_VAR TIMESTAMP,
  SF_OPERATORE CHAR(10),
  SF_FUSIONE TIMESTAMP NOT NULL
);
CREATE TABLE FNUMDOC_FSV (
  NF_CODICE CHAR(50) NOT NULL,
  NF_FITTIZIO INTEGER NOT NULL,
  CONSTRAINT PK_FNUMDOC_FSV PRIMARY KEY (NF_CODICE)
);
