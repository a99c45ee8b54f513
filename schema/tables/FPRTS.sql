-- Printers offered for text printing and by the printer choice: a port or spooler name.
CREATE TABLE FPRTS (
  NOME_STAMPANTE CHAR(40) NOT NULL,
  CONSTRAINT PK_FPRTS PRIMARY KEY (NOME_STAMPANTE)
);
