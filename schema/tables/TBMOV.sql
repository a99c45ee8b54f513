-- Movement kinds of the causal steps (TBCAU.TC_CODICE_MOV): TM_SEGNO "+" loads the step's
-- warehouse, "-" unloads it.
CREATE TABLE TBMOV (
  TM_CODICE_MOV CHAR(5) NOT NULL,
  TM_DESCRI_MOV CHAR(35),
  TM_SEGNO CHAR(1),
  CONSTRAINT PK_TBMOV PRIMARY KEY (TM_CODICE_MOV)
);
