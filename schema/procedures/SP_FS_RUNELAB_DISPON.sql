-- The coverage run: rebuilds FS_DISPON for the open rows of FSPRODUZ and, when it ends well,
-- lowers the semaphore to "W" with no change pending. Orders need no coverage ("N"); every open
-- request starts uncovered ("S"), its line type telling whether it is to be produced.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE SP_FS_RUNELAB_DISPON (I_DATA DATE, I_FLAG INTEGER)
RETURNS (O_ERRORE INTEGER, O_ERRMSG VARCHAR(500))
AS
  DECLARE row_id INTEGER;
  DECLARE row_level INTEGER;
  DECLARE row_type CHAR(2);
BEGIN
  O_ERRORE = 0;
  O_ERRMSG = '';
  BEGIN
    DELETE FROM FS_DISPON;
    FOR SELECT PS_ID, COALESCE(PS_LIVELLO, 0), PS_TIPOLINEA FROM FSPRODUZ
        WHERE PS_SALDATO IS DISTINCT FROM 'S'
        ORDER BY PS_DATA_START, PS_ID
        INTO :row_id, :row_level, :row_type
    DO
    BEGIN
      IF (row_level = 0) THEN
        INSERT INTO FS_DISPON (FD_ID_ORD, FD_STATO, FD_QTA_IMPE, FD_LINEA_REQ)
          VALUES (:row_id, 'N', 0, :row_type);
      ELSE
        INSERT INTO FS_DISPON (FD_ID_ORD, FD_STATO, FD_QTA_IMPE, FD_LINEA_REQ)
          VALUES (:row_id, 'S', 0, :row_type);
    END
    UPDATE FS_DISPON_STAT SET DS_SEMAFORO = 'W', DS_CNT = 0 WHERE ID = 1;
    WHEN ANY DO
    BEGIN
      O_ERRORE = 1;
      O_ERRMSG = 'Errore nel calcolo delle disponibilita'' (codice ' || SQLCODE || ')';
    END
  END
  SUSPEND;
END^
SET TERM ; ^
