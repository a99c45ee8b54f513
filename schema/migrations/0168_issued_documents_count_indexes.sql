-- The issued documents list counts and totals the heads of one settled state or one nationality
-- through these: the open heads of a period, or those abroad, without reading the others.
CREATE INDEX FTESS_DOCUMENTATA_DATA ON FTESS (DOCUMENTATA, D_DOCUMENTO);
CREATE INDEX FTESS_NAZIONALITA_DATA ON FTESS (NAZIONALITA, D_DOCUMENTO);
