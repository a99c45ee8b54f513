-- The issued documents list reads the heads of a period in date and number order, a page at a
-- time: an index by date and number gives the first page of a period without reading or sorting
-- the whole table, and one by party, date and number gives a party's documents of the period in
-- that order (the primary key, led by the type, leaves the engine walking every date).
CREATE INDEX FTESS_DATA ON FTESS (D_DOCUMENTO, N_DOCUMENTO);
CREATE INDEX FTESS_CLIFOR_DATA ON FTESS (C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO);
CREATE INDEX FTORD_DATA ON FTORD (D_DOCUMENTO, N_DOCUMENTO);
CREATE INDEX FTORD_CLIFOR_DATA ON FTORD (C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO);
