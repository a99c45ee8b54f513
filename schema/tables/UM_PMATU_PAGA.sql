-- Payments of commissions to one web user (UM_UTENTI.ID); PM_KEY is the moment of insertion
-- as "ddmmyyhhnnsszzz". A payment put into the schedule or a first note leaves PM_KEY in
-- N_PROTOCOLLO and "P" in T_INSERIMENTO of that row.
CREATE TABLE UM_PMATU_PAGA (
  ID INTEGER NOT NULL,
  PM_KEY CHAR(15) NOT NULL,
  PM_TOT_PAGATO NUMERIC(18,4) DEFAULT 0,
  PM_DATA_PAG TIMESTAMP,
  PM_NRIF_PAG CHAR(20),
  PM_DRIF_PAG TIMESTAMP,
  PM_NOTE CHAR(120),
  PM_DATA_INS TIMESTAMP,
  PM_DATA_VAR TIMESTAMP,
  CONSTRAINT PK_UM_PMATU_PAGA PRIMARY KEY (ID, PM_KEY)
);
