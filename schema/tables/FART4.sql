-- Customers' own prices: one row per customer, article and currency, with up to four
-- discounts in per cent and a validity interval.
CREATE TABLE FART4 (
    COD_GEN CHAR(26) NOT NULL,
    COD_ART CHAR(26) NOT NULL,
    COD_VAL CHAR(5) NOT NULL,
    PREZZO NUMERIC(18,6),
    SCONTO1 NUMERIC(18,4),
    SCONTO2 NUMERIC(18,4),
    SCONTO3 NUMERIC(18,4),
    SCONTO4 NUMERIC(18,4),
    DATA_IN_VAL DATE,
    DATA_FI_VAL DATE,
    FLAG1 CHAR(2),
    FLAG2 CHAR(12),
    FLAG3 INTEGER,
    FLAG4 TIMESTAMP,
    FLAG5 NUMERIC(18,4),
    CONSTRAINT PK_FART4 PRIMARY KEY (COD_GEN, COD_ART, COD_VAL)
);
