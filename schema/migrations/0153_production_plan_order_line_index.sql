-- The production plans' rows of one customer-order line: the order lists count what of each line
-- they show is already planned, and "In produ&Z." reads it again before a line enters a plan;
-- without an index each count read every plan row.
CREATE INDEX FPPRODUZ_ORDINE ON FPPRODUZ (DP_TIPO, DP_C_CLIFOR, DP_D_DOCUMENTO, DP_N_DOCUMENTO, DP_PROGRESSIVO);
