-- Product classes (the articles' CLASSEPROD); a subclass names its class in SOTTOCLASSI.CATEGORIA.
-- Codes hold eleven characters: the web import's are "W" and a web ID of up to ten digits.
CREATE TABLE CLASSIPROD (
    CODICE CHAR(11) NOT NULL,
    DESCRIZIONE CHAR(50),
    NOTES CHAR(2),
    FRIGO CHAR(2),
    MOVIMENTA CHAR(2),
    TIPO CHAR(2),
    CODSOT CHAR(11),
    DATAREG TIMESTAMP,
    UTENTE CHAR(10),
    CONSTRAINT PK_CLASSIPROD PRIMARY KEY (CODICE)
);
