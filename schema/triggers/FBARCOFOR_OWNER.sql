-- A supplier barcode linked (or changed) is given to its article in FBARCOART, or refused when
-- links to another article exist. The owner's row is locked, made or taken over here, so two
-- workstations linking one barcode at the same time meet on it. An owner whose links were all
-- deleted is taken over by the next article the barcode is linked to.
SET TERM ^ ;
CREATE TRIGGER FBARCOFOR_OWNER FOR FBARCOFOR ACTIVE AFTER INSERT OR UPDATE POSITION 0 AS
  DECLARE owner CHAR(26);
BEGIN
  IF (UPDATING) THEN
    IF (OLD.BF_BARCO = NEW.BF_BARCO AND OLD.BF_CODART = NEW.BF_CODART) THEN
      EXIT;
  UPDATE FBARCOART SET BA_CODART = BA_CODART WHERE BA_BARCO = NEW.BF_BARCO AND BA_CODART = NEW.BF_CODART;
  IF (ROW_COUNT = 0) THEN
  BEGIN
    owner = NULL;
    SELECT BA_CODART FROM FBARCOART WHERE BA_BARCO = NEW.BF_BARCO INTO :owner;
    IF (owner IS NULL) THEN
      INSERT INTO FBARCOART (BA_BARCO, BA_CODART) VALUES (NEW.BF_BARCO, NEW.BF_CODART);
    ELSE
    BEGIN
      IF (EXISTS (SELECT 1 FROM FBARCOFOR WHERE BF_BARCO = NEW.BF_BARCO AND BF_CODART <> NEW.BF_CODART)) THEN
        EXCEPTION E_BARCODE_OWNER;
      UPDATE FBARCOART SET BA_CODART = NEW.BF_CODART WHERE BA_BARCO = NEW.BF_BARCO;
    END
  END
END^
SET TERM ; ^
