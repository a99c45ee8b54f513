-- The article each supplier barcode belongs to, under a key of its own (as in
-- tables/FBARCOART.sql): filled and guarded by the next migration.
CREATE TABLE FBARCOART (
  BA_BARCO CHAR(32) NOT NULL,
  BA_CODART CHAR(26) NOT NULL,
  CONSTRAINT PK_FBARCOART PRIMARY KEY (BA_BARCO)
);
CREATE EXCEPTION E_BARCODE_OWNER 'Barcode gia'' assegnato ad un altro articolo';
