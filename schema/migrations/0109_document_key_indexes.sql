-- Indexes of the sales documents' heads and lines by their key without the carried-forward flag.
-- Most reads of one document (its lines, their sum and VAT codes, the head's expenses, a note
-- taken into an invoice) name it by type, party, date and number only: the primary key, whose
-- flag stands before the date, then served only type and party, and each read went through all
-- of the party's documents of that type, years of them.
CREATE INDEX FTESS_DOC ON FTESS (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO);
CREATE INDEX FDETS_DOC ON FDETS (TIPO, C_CLIFOR, D_DOCUMENTO, N_DOCUMENTO);
