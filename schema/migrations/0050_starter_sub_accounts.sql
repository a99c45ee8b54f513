-- A database that keeps no sub-account yet gets the first bank account and cash box of a new
-- one; a firm that already keeps its own is left as it is.
SET TERM ^ ;
EXECUTE BLOCK AS
BEGIN
  IF (NOT EXISTS (SELECT 1 FROM FCONT)) THEN
  BEGIN
    INSERT INTO FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) VALUES ('BANCA', '01', 'BANCA PRINCIPALE');
    INSERT INTO FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) VALUES ('CASSA', '01', 'CASSA CONTANTI');
  END
END^
SET TERM ; ^
