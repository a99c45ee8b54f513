-- The movement view fills its warehouse box with the stock rows' warehouses that hold a
-- movement of the article: an index by article and warehouse answers that for each stock row
-- from that warehouse's movements, where the index by article and date read the article's
-- whole history for a warehouse it never moved in.
CREATE INDEX FMOVI_ART_MAG ON FMOVI (DM_CODICE_ART, DM_CODICE_MAG);
