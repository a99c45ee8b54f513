-- The customer and supplier lists open ordered by name and are searched by it: an index lets a
-- long list show its first rows, or the rows from a name on, without sorting the whole table.
CREATE INDEX FANAC_RAGIONESOCIALE ON FANAC (RAGIONESOCIALE);
CREATE INDEX FANAF_RAGIONESOCIALE ON FANAF (RAGIONESOCIALE);
