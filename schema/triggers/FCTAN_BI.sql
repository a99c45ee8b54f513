-- A new classification row is numbered by the database when the writer leaves the number out:
-- two workstations adding parties at once never meet on the same number. Rows numbered by
-- hand (imports) may already hold the generator's next value: it is skipped.
SET TERM ^ ;
CREATE TRIGGER FCTAN_BI FOR FCTAN ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.CTAN_NCLIFOR IS NULL OR NEW.CTAN_NCLIFOR = 0) THEN
  BEGIN
    NEW.CTAN_NCLIFOR = NEXT VALUE FOR GEN_FCTAN;
    WHILE (EXISTS (SELECT 1 FROM FCTAN WHERE CTAN_NCLIFOR = NEW.CTAN_NCLIFOR)) DO
      NEW.CTAN_NCLIFOR = NEXT VALUE FOR GEN_FCTAN;
  END
END^
SET TERM ; ^
