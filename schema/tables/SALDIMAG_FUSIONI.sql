-- Stock rows of one article, warehouse and warehouse type found more than once when SALDIMAG
-- got its key, each as it was before they were merged into one row holding their sums;
-- SF_FUSIONE is when they were merged.
CREATE TABLE SALDIMAG_FUSIONI (
  SF_CODICE_ART CHAR(26) NOT NULL,
  SF_CODICE_MAG CHAR(16) NOT NULL,
  SF_TIPOMAG CHAR(2) NOT NULL,
  SF_LOTTO CHAR(8),
  SF_UBICAZIONE CHAR(8),
  SF_QTA_GIAC NUMERIC(18,4),
  SF_QTA_TERZI NUMERIC(18,4),
  SF_QTA_IMPEGNATA NUMERIC(18,4),
  SF_DITTA INTEGER,
  SF_DATA_INS TIMESTAMP,
  SF_DATA_VAR TIMESTAMP,
  SF_OPERATORE CHAR(10),
  SF_FUSIONE TIMESTAMP NOT NULL
);
