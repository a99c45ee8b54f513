-- The sub-accounts of the accounts "BANCA" and "CASSA": the firm's bank accounts and cash
-- boxes, named by account + sub-account wherever money is collected or paid.
CREATE TABLE FCONT (
  CONTO CHAR(5) NOT NULL,
  C_SOTTOCONTO CHAR(10) NOT NULL,
  D_SOTTOCONTO VARCHAR(60),
  CONSTRAINT PK_FCONT PRIMARY KEY (CONTO, C_SOTTOCONTO)
);
