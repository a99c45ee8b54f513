-- Heads of received (loading) documents; they carry no DOCUMENTATA column.
CREATE TABLE FTEST (
    TIPO          CHAR(3)       NOT NULL,
    C_CLIFOR      CHAR(15)      NOT NULL,
    D_DOCUMENTO   DATE          NOT NULL,
    N_DOCUMENTO   CHAR(32)      NOT NULL,
    CONSTRAINT PK_FTEST PRIMARY KEY (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO)
);
