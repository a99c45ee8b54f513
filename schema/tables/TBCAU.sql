-- The movement steps of a warehouse causal; TC_CODICE_MAG "EXTF" a supplier warehouse,
-- "EXTC" a customer warehouse, anything else an internal one.
CREATE TABLE TBCAU (
  TC_CODICE_CAUSALE CHAR(5) NOT NULL,
  TC_SEQUENZA INTEGER NOT NULL,
  TC_CODICE_MOV CHAR(5),
  TC_CODICE_MAG CHAR(16),
  TC_FLAG1 CHAR(2),
  TC_FLAG2 CHAR(2),
  TC_FLAG3 CHAR(2),
  CONSTRAINT PK_TBCAU PRIMARY KEY (TC_CODICE_CAUSALE, TC_SEQUENZA)
);
