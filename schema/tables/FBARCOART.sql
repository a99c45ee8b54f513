-- The article each supplier barcode belongs to: one row per barcode, kept by the trigger of
-- FBARCOFOR. Its key is the database's guard that two workstations never link one barcode to
-- two articles.
CREATE TABLE FBARCOART (
  BA_BARCO CHAR(32) NOT NULL,
  BA_CODART CHAR(26) NOT NULL,
  CONSTRAINT PK_FBARCOART PRIMARY KEY (BA_BARCO)
);
CREATE EXCEPTION E_BARCODE_OWNER 'Barcode gia'' assegnato ad un altro articolo';
