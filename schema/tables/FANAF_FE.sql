-- A supplier's e-invoice address (for documents issued to a supplier): recipient code of the
-- exchange system and certified e-mail ("@" alone records that there is none).
CREATE TABLE FANAF_FE (
    C_CLIFOR CHAR(15) NOT NULL,
    CODDESTI CHAR(7),
    EMAILPEC VARCHAR(70),
    CONSTRAINT PK_FANAF_FE PRIMARY KEY (C_CLIFOR)
);
