-- Deletes every request of an order (the rows of its tree below it) with their coverage rows.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE SP_DELREQUEST_FSPRODUZ (I_ID INTEGER)
RETURNS (O_ERRORE INTEGER, O_ERRMSG VARCHAR(500))
AS
BEGIN
  O_ERRORE = 0;
  O_ERRMSG = '';
  IF (COALESCE(I_ID, 0) < 1) THEN
  BEGIN
    O_ERRORE = 1;
    O_ERRMSG = 'Ordine di produzione non indicato';
    SUSPEND;
    EXIT;
  END
  DELETE FROM FS_DISPON d
    WHERE EXISTS (SELECT 1 FROM FSPRODUZ r WHERE r.PS_ID = d.FD_ID_ORD AND r.PS_ID_PADRE = :I_ID
                  AND r.PS_ID <> :I_ID);
  DELETE FROM FSPRODUZ WHERE PS_ID_PADRE = :I_ID AND PS_ID <> :I_ID;
  SUSPEND;
END^
SET TERM ; ^
