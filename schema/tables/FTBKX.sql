-- Currency tables: table "VALUT" gives in TX_INTEGER the decimals of a currency (TX_CODICE);
-- table "VEURO" gives in TX_FLOAT its fixed base towards the euro (0 or NULL: none).
CREATE TABLE FTBKX (
  TX_TABELLA VARCHAR(10) NOT NULL,
  TX_CODICE VARCHAR(20) NOT NULL,
  TX_DESCRIZIONE VARCHAR(60),
  TX_INTEGER INTEGER,
  TX_FLOAT NUMERIC(18,6),
  CONSTRAINT PK_FTBKX PRIMARY KEY (TX_TABELLA, TX_CODICE)
);
