-- The internal barcode numbers and the label queue's keys from generators (as in
-- tables/FBARCODES.sql and tables/FLAB1.sql): two workstations never take the same one.
CREATE SEQUENCE G_BARCODE_INTERNO;
CREATE SEQUENCE G_FLAB1;
