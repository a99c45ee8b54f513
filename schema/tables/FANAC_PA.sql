-- A customer's public-administration office code (CODUFFICIO); "SPLPAY" marks instead a business
-- customer under split payment.
CREATE TABLE FANAC_PA (
  C_CLIFOR CHAR(15) NOT NULL,
  CODUFFICIO VARCHAR(7),
  CONSTRAINT PK_FANAC_PA PRIMARY KEY (C_CLIFOR)
);
