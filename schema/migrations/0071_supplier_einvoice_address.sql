-- The suppliers' e-invoice addresses for a database made before the table existed.
CREATE TABLE FANAF_FE (
    C_CLIFOR CHAR(15) NOT NULL,
    CODDESTI CHAR(7),
    EMAILPEC VARCHAR(70),
    CONSTRAINT PK_FANAF_FE PRIMARY KEY (C_CLIFOR)
);
