-- Product classes (the articles' CLASSEPROD); a subclass names its class in SOTTOCLASSI.CATEGORIA,
-- five characters, so the code is five characters too.
CREATE TABLE CLASSIPROD (
    CODICE CHAR(5) NOT NULL,
    DESCRIZIONE CHAR(50),
    NOTES CHAR(2),
    FRIGO CHAR(2),
    MOVIMENTA CHAR(2),
    TIPO CHAR(2),
    CODSOT CHAR(7),
    DATAREG TIMESTAMP,
    UTENTE CHAR(10),
    CONSTRAINT PK_CLASSIPROD PRIMARY KEY (CODICE)
);
