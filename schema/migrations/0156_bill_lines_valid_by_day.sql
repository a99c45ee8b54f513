-- The request procedure reads a bill line as valid on the days from its start to its end, whatever
-- the time of day they hold: a line entered today (the line card wrote the moment) now raises
-- requests for an order starting today (procedures/SP_FS_INS_RICHIESTE.sql).
SET TERM ^ ;
CREATE OR ALTER PROCEDURE SP_FS_INS_RICHIESTE (
  I_MODO INTEGER, I_RISERVATO INTEGER, I_ESPLODI INTEGER, I_CODART CHAR(26), I_DATA_START DATE,
  I_QTA NUMERIC(18,4), I_ID INTEGER, I_GG_ANTICIPO INTEGER, I_TIPO CHAR(3), I_C_CLIFOR CHAR(15),
  I_D_DOCUMENTO DATE, I_N_DOCUMENTO CHAR(32), I_PROGRESSIVO INTEGER, I_DATA_RICH DATE,
  I_DATA_END DATE, I_TIPORDP CHAR(3), I_NUMORDP INTEGER, I_QTA_PADRE NUMERIC(18,4),
  I_ID_PADRE INTEGER, I_FLAG CHAR(1), I_NOTE CHAR(200))
RETURNS (O_ERRORE INTEGER, O_ERRMSG VARCHAR(500))
AS
  DECLARE lvl INTEGER;
  DECLARE found INTEGER;
  DECLARE parent_id INTEGER;
  DECLARE parent_art CHAR(26);
  DECLARE parent_qta NUMERIC(18,4);
  DECLARE parent_start DATE;
  DECLARE child_art CHAR(26);
  DECLARE child_use NUMERIC(18,6);
  DECLARE child_type CHAR(2);
  DECLARE child_line CHAR(16);
  DECLARE child_start DATE;
  DECLARE child_prio INTEGER;
  DECLARE new_id INTEGER;
  DECLARE dest VARCHAR(5);
BEGIN
  O_ERRORE = 0;
  O_ERRMSG = '';
  IF (NOT EXISTS (SELECT 1 FROM FSPRODUZ WHERE PS_ID = :I_ID)) THEN
  BEGIN
    O_ERRORE = 1;
    O_ERRMSG = 'Ordine di produzione inesistente: ' || COALESCE(I_ID, '');
    SUSPEND;
    EXIT;
  END
  lvl = 1;
  found = 1;
  -- A bill that contains itself would never end: twenty levels are far beyond any real one.
  WHILE (found = 1 AND lvl <= 20) DO
  BEGIN
    found = 0;
    FOR SELECT PS_ID, PS_CODART, PS_QTA, PS_DATA_START FROM FSPRODUZ
        WHERE (:lvl = 1 AND PS_ID = :I_ID)
           OR (:lvl > 1 AND PS_ID_PADRE = :I_ID AND PS_LIVELLO = :lvl - 1
               AND PS_TIPOLINEA IN (SELECT TL_TIPO FROM FSTIPOLINEA))
        INTO :parent_id, :parent_art, :parent_qta, :parent_start
    DO
    BEGIN
      IF (lvl = 1) THEN
      BEGIN
        parent_qta = I_QTA;
        parent_start = I_DATA_START;
      END
      FOR SELECT DB_CODICE_FIGLIO, COALESCE(DB_QTA_UTILIZZO, 0) FROM DISBASE
          WHERE DB_CODICE_PADRE = :parent_art
            AND (DB_DATA_INI_VAL IS NULL OR CAST(DB_DATA_INI_VAL AS DATE) <= :parent_start)
            AND (DB_DATA_FIN_VAL IS NULL OR CAST(DB_DATA_FIN_VAL AS DATE) >= :parent_start)
          ORDER BY DB_SEQUENZA, DB_CODICE_FIGLIO
          INTO :child_art, :child_use
      DO
      BEGIN
        child_start = DATEADD(-COALESCE(I_GG_ANTICIPO, 0) DAY TO parent_start);
        dest = NULL;
        SELECT FIRST 1 TRIM(T.TR_TIPOLINEA) FROM FS_TYPES4REQUEST T JOIN FART2 A ON A.CODART = :child_art
          WHERE (TRIM(COALESCE(T.TR_TIPOART, '')) = '' OR TRIM(T.TR_TIPOART) = TRIM(A.PRODUZ_PROPRIA))
            AND (TRIM(COALESCE(T.TR_APPROV, '')) = '' OR TRIM(T.TR_APPROV) = TRIM(A.MOVIMENTA))
          ORDER BY CASE WHEN TRIM(COALESCE(T.TR_TIPOART, '')) = '' THEN 1 ELSE 0 END
                 + CASE WHEN TRIM(COALESCE(T.TR_APPROV, '')) = '' THEN 1 ELSE 0 END, T.TR_CODICE
          INTO :dest;
        IF (dest = '00') THEN
          child_type = '00';
        ELSE IF (dest IS NOT NULL AND EXISTS (SELECT 1 FROM FSTIPOLINEA WHERE TL_TIPO = :dest)) THEN
          child_type = dest;
        ELSE IF (dest = 'SK') THEN
          child_type = NULL;
        ELSE IF (EXISTS (SELECT 1 FROM DISBASE WHERE DB_CODICE_PADRE = :child_art)) THEN
          child_type = 'LI';
        ELSE
          child_type = '00';
        IF (child_type = '00') THEN
          child_line = '';
        ELSE IF (child_type IS NOT NULL) THEN
        BEGIN
          child_line = NULL;
          SELECT FIRST 1 PS_LINEA FROM FSPRODUZ
            WHERE PS_CODART = :child_art AND PS_TIPOLINEA = :child_type AND PS_LINEA <> 'LI-DEFAULT'
            ORDER BY PS_ID DESC
            INTO :child_line;
          IF (child_line IS NULL AND child_type <> 'LI') THEN
            SELECT FIRST 1 PL_LINEA FROM FSLINEE WHERE PL_TIPO = :child_type ORDER BY PL_LINEA
              INTO :child_line;
          IF (child_type = 'LI') THEN
            child_line = COALESCE(child_line, 'LI-DEFAULT');
          ELSE
            child_line = COALESCE(child_line, '');
        END
        IF (child_type IS NOT NULL) THEN
        BEGIN
          found = 1;
          SELECT COALESCE(MAX(PS_PRIO), 0) + 1 FROM FSPRODUZ
            WHERE PS_LINEA = :child_line AND PS_DATA_START = :child_start
            INTO :child_prio;
          new_id = NEXT VALUE FOR GEN_FSPRODUZ;
          INSERT INTO FSPRODUZ (PS_ID, PS_ID_PADRE, PS_P_ID, PS_LIVELLO, PS_DATA_START_PADRE,
              PS_GG_ANTICIPO, PS_TIPORDP, PS_NUMORDP, PS_LINEA, PS_TIPOLINEA, PS_CAU_VERS, PS_PRIO,
              PS_CODART, PS_TIPO, PS_C_CLIFOR, PS_D_DOCUMENTO, PS_N_DOCUMENTO, PS_PROGRESSIVO,
              PS_DATA_RICH, PS_QTA, PS_QTA_VERS, PS_QTA_CONS, PS_QTA_SCART, PS_SALDATO, PS_PIAN_FLAG,
              PS_DATA_START, PS_DATA_END, PS_STATO, PS_DATA_INS, PS_DATA_VAR, PS_NOTE, PS_P_TIPORDP,
              PS_P_NUMORDP, PS_QTA_PADRE)
            VALUES (:new_id, :I_ID, :parent_id, :lvl, :I_DATA_START, COALESCE(:I_GG_ANTICIPO, 0),
              (SELECT TL_TIPORD FROM FSTIPOLINEA WHERE TL_TIPO = :child_type), :new_id, :child_line,
              :child_type, (SELECT TL_CAU_VERS FROM FSTIPOLINEA WHERE TL_TIPO = :child_type),
              :child_prio, :child_art, :I_TIPO, :I_C_CLIFOR, :I_D_DOCUMENTO, :I_N_DOCUMENTO,
              :I_PROGRESSIVO, :I_DATA_RICH, :parent_qta * :child_use, 0, 0, 0, 'N', 'S', :child_start,
              :child_start, 'P', CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, :I_NOTE, :I_TIPORDP,
              :I_NUMORDP, :parent_qta);
        END
      END
    END
    lvl = lvl + 1;
  END
  SUSPEND;
END^
SET TERM ; ^
