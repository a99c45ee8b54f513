-- The due dates of the documents copied for the output program.
CREATE TABLE FSCADXDOC_PRT (
    TIPO          CHAR(3)       NOT NULL,
    C_CLIFOR      CHAR(15)      NOT NULL,
    D_DOCUMENTO   DATE          NOT NULL,
    N_DOCUMENTO   CHAR(32)      NOT NULL,
    DOCUMENTATA   CHAR(1)       DEFAULT 'N' NOT NULL,
    SCAD_PRG      INTEGER       NOT NULL,
    SCAD_DATA     DATE,
    SCAD_IMPORTO  NUMERIC(18,4),
    FLAG1         CHAR(10),
    FLAG2         CHAR(10),
    FLAG3         CHAR(10),
    FLAG4         NUMERIC(18,4),
    FLAG5         NUMERIC(18,4)
);
CREATE INDEX FSCADXDOC_PRT_DOC ON FSCADXDOC_PRT (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO);
