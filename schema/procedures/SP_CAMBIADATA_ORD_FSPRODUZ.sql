-- Puts an order on a new start date (its end date with it). Planned state and flags are left as
-- they are: planning and suspending set them themselves.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE SP_CAMBIADATA_ORD_FSPRODUZ (I_ID INTEGER, I_DATA_START DATE, I_DATA_VAR DATE)
RETURNS (O_ERRORE INTEGER, O_ERRMSG VARCHAR(500))
AS
BEGIN
  O_ERRORE = 0;
  O_ERRMSG = '';
  IF (I_DATA_START IS NULL) THEN
  BEGIN
    O_ERRORE = 1;
    O_ERRMSG = 'Nuova data di inizio mancante';
    SUSPEND;
    EXIT;
  END
  UPDATE FSPRODUZ SET PS_DATA_START = :I_DATA_START, PS_DATA_END = :I_DATA_START,
      PS_DATA_START_PADRE = :I_DATA_START, PS_DATA_VAR = COALESCE(:I_DATA_VAR, CURRENT_DATE)
    WHERE PS_ID = :I_ID;
  IF (ROW_COUNT = 0) THEN
  BEGIN
    O_ERRORE = 2;
    O_ERRMSG = 'Ordine di produzione inesistente: ' || COALESCE(I_ID, '');
  END
  SUSPEND;
END^
SET TERM ; ^
