-- Firm-wide settings, until now built into the program.
CREATE TABLE FIMPOST (
    NOME VARCHAR(40) NOT NULL,
    VALORE VARCHAR(1000),
    CONSTRAINT PK_FIMPOST PRIMARY KEY (NOME)
);
