-- Where the requests of an article go, by article type and procurement code: a line type, "00"
-- (not defined) or "SK" (skipped).
CREATE TABLE FS_TYPES4REQUEST (
    TR_CODICE CHAR(5) NOT NULL,
    TR_TIPOART CHAR(2),
    TR_DESCTIPOART CHAR(30),
    TR_APPROV CHAR(2),
    TR_DESCAPPROV CHAR(30),
    TR_FORNITO_CL CHAR(2),
    TR_TIPOLINEA CHAR(5) NOT NULL,
    CONSTRAINT PK_FS_TYPES4REQUEST PRIMARY KEY (TR_CODICE)
);
