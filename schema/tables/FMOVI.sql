-- Stock movements, written only by SP_DOCARICASCARICA: one row per step of the causal of each
-- posting. DM_TRANSAZIONE is the XTR transaction number of the document or run, DM_SEQUENZA
-- the posting within it, DM_SEQ_CAUSALE the causal step (TBCAU.TC_SEQUENZA). DM_QTA is signed:
-- what the row added to SALDIMAG.SA_QTA_GIAC of DM_CODICE_MAG / DM_TIPOMAG.
CREATE TABLE FMOVI (
  DM_TRANSAZIONE INTEGER NOT NULL,
  DM_SEQUENZA INTEGER NOT NULL,
  DM_SEQ_CAUSALE INTEGER NOT NULL,
  DM_RIGA_DOC INTEGER,
  DM_CODICE_CAUSALE CHAR(5),
  DM_CODICE_MOV CHAR(5),
  DM_CODICE_ART CHAR(26),
  DM_CODICE_MAG CHAR(26),
  DM_TIPOMAG CHAR(2),
  DM_CODICE_CLIFOR CHAR(16),
  DM_TIPO_DOC CHAR(5),
  DM_NUM_DOC CHAR(32),
  DM_DATA_DOC DATE,
  DM_DATA_REG DATE,
  DM_QTA NUMERIC(18,4),
  DM_RIFERIMENTO VARCHAR(32),
  DM_DATA_INS TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CONSTRAINT PK_FMOVI PRIMARY KEY (DM_TRANSAZIONE, DM_SEQUENZA, DM_SEQ_CAUSALE)
);
-- An article's movements in registration order (the movement view reads them in it, unsorted).
CREATE INDEX FMOVI_ART_ORDER ON FMOVI (DM_CODICE_ART, DM_DATA_REG, DM_TRANSAZIONE, DM_SEQUENZA, DM_SEQ_CAUSALE);
-- An article's movements in one warehouse: the movement view asks whether each stock row's
-- warehouse has a movement of the article without reading the article's other warehouses.
CREATE INDEX FMOVI_ART_MAG ON FMOVI (DM_CODICE_ART, DM_CODICE_MAG);
-- The last inventory (the movement view's "since the last inventory" mode): the latest date of
-- a document type and the highest transaction on it, read as the first entry of this index.
CREATE DESCENDING INDEX FMOVI_TIPO_DATA_DESC ON FMOVI (DM_TIPO_DOC, DM_DATA_DOC, DM_TRANSAZIONE);
