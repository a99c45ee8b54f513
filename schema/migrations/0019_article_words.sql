-- The words of the articles a database had before the description word index (0018 creates the
-- table, which cannot be filled in the same transaction).
EXECUTE PROCEDURE FART2_PAROLE_RICOSTRUISCI;
