-- Internal barcodes of the articles: six digits, "000001" upwards.
CREATE TABLE FBARCODES (
  BC_CODART CHAR(26) NOT NULL,
  BC_INTERNO CHAR(32) NOT NULL,
  CONSTRAINT PK_FBARCODES PRIMARY KEY (BC_CODART, BC_INTERNO)
);
CREATE INDEX FBARCODES_INTERNO ON FBARCODES (BC_INTERNO);
-- The internal barcode numbers: never handed out twice, whatever the workstation.
CREATE SEQUENCE G_BARCODE_INTERNO;
