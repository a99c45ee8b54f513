-- Guard passwords of the program (supervisor, firm), kept only as salted slow hashes.
CREATE TABLE FPWDSET (
  PW_NOME CHAR(20) NOT NULL,
  PW_HASH VARCHAR(128),
  PW_DATA_VAR TIMESTAMP,
  CONSTRAINT PK_FPWDSET PRIMARY KEY (PW_NOME)
);
