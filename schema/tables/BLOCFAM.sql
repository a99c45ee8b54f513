-- The root answers of a product family: one row per family and root answer (a RISPOSTE row
-- of question 0).
CREATE TABLE BLOCFAM (
    BM_CODI_FAMIGLIA INTEGER NOT NULL,
    BM_CODI_RISP0 INTEGER NOT NULL,
    BM_DITTA INTEGER,
    BM_DATA_INS DATE,
    BM_DATA_VAR DATE,
    CONSTRAINT PK_BLOCFAM PRIMARY KEY (BM_CODI_FAMIGLIA, BM_CODI_RISP0)
);
