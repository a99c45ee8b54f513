-- The provisional-number counter of each numbering series (FNUMDOC), kept apart from the series
-- row: a definitive number drawn inside a save holds that row until the save ends, and opening a
-- new document must not wait for it. A series gets its row at its first provisional draw,
-- starting from FNUMDOC.ND_FITTIZIO.
CREATE TABLE FNUMDOC_FSV (
  NF_CODICE CHAR(50) NOT NULL,
  NF_FITTIZIO INTEGER NOT NULL,
  CONSTRAINT PK_FNUMDOC_FSV PRIMARY KEY (NF_CODICE)
);
