-- Product classes for a database made before them: the table of the classes, over the
-- subclasses (SOTTOCLASSI) it already has. A firm's classes are its own: no starter rows.
CREATE TABLE CLASSIPROD (
    CODICE CHAR(5) NOT NULL,
    DESCRIZIONE CHAR(50),
    NOTES CHAR(2),
    FRIGO CHAR(2),
    MOVIMENTA CHAR(2),
    TIPO CHAR(2),
    CODSOT CHAR(7),
    DATAREG TIMESTAMP,
    UTENTE CHAR(5),
    CONSTRAINT PK_CLASSIPROD PRIMARY KEY (CODICE)
);
