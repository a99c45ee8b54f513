-- Two indexes for the movement view's opening.
-- The view fills its warehouse box with the stock rows' warehouses that hold a movement of the
-- article: an index by article and warehouse answers that for each stock row from that
-- warehouse's movements, where the index by article and date read the article's whole history
-- for a warehouse it never moved in.
CREATE INDEX FMOVI_ART_MAG ON FMOVI (DM_CODICE_ART, DM_CODICE_MAG);
-- The view reads the last inventory (its latest date and the highest transaction on it) as the
-- first entry of a descending index by document type, date and transaction, where grouping the
-- inventory rows by date read the whole table.
CREATE DESCENDING INDEX FMOVI_TIPO_DATA_DESC ON FMOVI (DM_TIPO_DOC, DM_DATA_DOC, DM_TRANSAZIONE);
