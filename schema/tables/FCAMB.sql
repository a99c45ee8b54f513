-- Exchange rates: one row per currency and day, units of the currency for one unit of the
-- base currency "EU". Read only by the program.
CREATE TABLE FCAMB (
  COD_VALUTA VARCHAR(3) NOT NULL,
  DATA DATE NOT NULL,
  CAMBIO NUMERIC(18,6),
  CONSTRAINT PK_FCAMB PRIMARY KEY (COD_VALUTA, DATA)
);
