-- Deletes an order of the line schedule (its requests are deleted first by
-- SP_DELREQUEST_FSPRODUZ) with its coverage row. An order with a deposit is kept.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE SP_DELORD_FSPRODUZ (I_ID INTEGER)
RETURNS (O_ERRORE INTEGER, O_ERRMSG VARCHAR(500))
AS
  DECLARE deposited NUMERIC(18,4);
BEGIN
  O_ERRORE = 0;
  O_ERRMSG = '';
  SELECT COALESCE(PS_QTA_VERS, 0) + COALESCE(PS_QTA_SCART, 0) FROM FSPRODUZ
    WHERE PS_ID = :I_ID AND COALESCE(PS_ID_PADRE, 0) = 0
    INTO :deposited;
  IF (ROW_COUNT = 0) THEN
  BEGIN
    O_ERRORE = 1;
    O_ERRMSG = 'Ordine di produzione inesistente: ' || COALESCE(I_ID, '');
  END
  ELSE IF (deposited > 0) THEN
  BEGIN
    O_ERRORE = 2;
    O_ERRMSG = 'Ordine di produzione con versamenti, non eliminabile: ' || I_ID;
  END
  ELSE
  BEGIN
    DELETE FROM FS_DISPON WHERE FD_ID_ORD = :I_ID;
    DELETE FROM FSPRODUZ WHERE PS_ID = :I_ID;
  END
  SUSPEND;
END^
SET TERM ; ^
