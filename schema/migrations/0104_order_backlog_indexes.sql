-- The order backlog ("Ordini inevasi").
-- The line schedule's rows of one order line: the open production quantity of a line is summed
-- over them for every line the backlog lists, and without an index each sum read the whole
-- schedule.
CREATE INDEX FSPRODUZ_ORDINE ON FSPRODUZ (PS_TIPO, PS_C_CLIFOR, PS_D_DOCUMENTO, PS_N_DOCUMENTO, PS_PROGRESSIVO);
-- The open lines in the backlog's two orders (by delivery date, by article): the list walks the
-- open lines in its order and shows its first screen at once, where sorting every open line came
-- before the first row; settled lines are never walked.
CREATE INDEX FDORD_DOC_CONSEGNA ON FDORD (DOCUMENTATA, DATACONSEGNA, CODART, N_DOCUMENTO, PROGRESSIVO);
CREATE INDEX FDORD_DOC_ARTICOLO ON FDORD (DOCUMENTATA, CODART, DATACONSEGNA, N_DOCUMENTO, PROGRESSIVO);
