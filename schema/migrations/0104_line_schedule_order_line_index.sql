-- The line schedule's rows of one order line: the open production quantity of a line is summed
-- over them for every line the order backlog lists, and without an index each sum read the whole
-- schedule.
CREATE INDEX FSPRODUZ_ORDINE ON FSPRODUZ (PS_TIPO, PS_C_CLIFOR, PS_D_DOCUMENTO, PS_N_DOCUMENTO, PS_PROGRESSIVO);
