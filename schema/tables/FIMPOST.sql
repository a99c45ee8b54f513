-- Firm-wide settings: feature switches, defaults of new records, texts of the prints, mail.
-- One row per setting, the value as text (see the program's settings catalog).
CREATE TABLE FIMPOST (
    NOME VARCHAR(40) NOT NULL,
    VALORE VARCHAR(1000),
    CONSTRAINT PK_FIMPOST PRIMARY KEY (NOME)
);
