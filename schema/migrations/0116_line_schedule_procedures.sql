-- The line schedule's procedures and starter rows, and the plant calendar (bodies as in
-- procedures/, seed/ and firststart/).

-- Adds a production order of the line schedule on an existing line and returns its identifier
-- (O_ID) and its production-order number (O_NUMORDP, the identifier itself). O_ERRORE 0 and an
-- empty O_ERRMSG on success; else the reason, and nothing written.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE SP_INS_FSPRODUZ (
  I_ID_PADRE INTEGER, I_DATA_START_PADRE DATE, I_GG_ANTICIPO INTEGER, I_QTA_PADRE NUMERIC(18,4),
  I_QTA_PROG_X NUMERIC(18,4), I_TIPORDP CHAR(3), I_LINEA CHAR(16), I_TIPOLINEA CHAR(2),
  I_CAU_VERS CHAR(5), I_PRIO INTEGER, I_CODART CHAR(26), I_TIPO CHAR(3), I_C_CLIFOR CHAR(15),
  I_D_DOCUMENTO DATE, I_N_DOCUMENTO CHAR(32), I_PROGRESSIVO INTEGER, I_DATA_RICH DATE,
  I_QTA NUMERIC(18,4), I_PIAN_FLAG CHAR(1), I_DATA_START DATE, I_DATA_END DATE, I_STATO CHAR(2),
  I_FLAG_I1 INTEGER, I_P_TIPORDP CHAR(3), I_P_NUMORDP INTEGER, I_CLF_CHILD CHAR(1),
  I_GIVE_CLF CHAR(1), I_STAMPATO CHAR(1), I_FLAG_VC2 CHAR(30), I_FLAG_I2 INTEGER,
  I_NOTE CHAR(200))
RETURNS (O_ERRORE INTEGER, O_ERRMSG VARCHAR(500), O_ID INTEGER, O_NUMORDP INTEGER)
AS
BEGIN
  O_ERRORE = 0;
  O_ERRMSG = '';
  O_ID = 0;
  O_NUMORDP = 0;
  IF (NOT EXISTS (SELECT 1 FROM FSLINEE WHERE PL_LINEA = :I_LINEA)) THEN
  BEGIN
    O_ERRORE = 1;
    O_ERRMSG = 'Linea inesistente: ' || TRIM(COALESCE(I_LINEA, ''));
    SUSPEND;
    EXIT;
  END
  IF (TRIM(COALESCE(I_CODART, '')) = '') THEN
  BEGIN
    O_ERRORE = 2;
    O_ERRMSG = 'Articolo mancante';
    SUSPEND;
    EXIT;
  END
  IF (COALESCE(I_QTA, 0) <= 0) THEN
  BEGIN
    O_ERRORE = 3;
    O_ERRMSG = 'Quantita'' da produrre non positiva';
    SUSPEND;
    EXIT;
  END
  O_ID = NEXT VALUE FOR GEN_FSPRODUZ;
  O_NUMORDP = O_ID;
  INSERT INTO FSPRODUZ (PS_ID, PS_ID_PADRE, PS_P_ID, PS_LIVELLO, PS_DATA_START_PADRE, PS_GG_ANTICIPO,
      PS_TIPORDP, PS_NUMORDP, PS_LINEA, PS_TIPOLINEA, PS_CAU_VERS, PS_PRIO, PS_CODART, PS_TIPO,
      PS_C_CLIFOR, PS_D_DOCUMENTO, PS_N_DOCUMENTO, PS_PROGRESSIVO, PS_DATA_RICH, PS_QTA,
      PS_QTA_VERS, PS_QTA_CONS, PS_QTA_SCART, PS_SALDATO, PS_PIAN_FLAG, PS_DATA_START, PS_DATA_END,
      PS_STATO, PS_DATA_INS, PS_DATA_VAR, PS_NOTE, PS_FLAG_I1, PS_FLAG_I2, PS_FLAG_VC2,
      PS_P_TIPORDP, PS_P_NUMORDP, PS_QTA_PADRE, PS_QTA_PROG_X, PS_CLF_CHILD, PS_GIVE_CLF,
      PS_STAMPATO)
    VALUES (:O_ID, 0, 0, 0, :I_DATA_START, COALESCE(:I_GG_ANTICIPO, 0), :I_TIPORDP, :O_NUMORDP,
      :I_LINEA, :I_TIPOLINEA, :I_CAU_VERS, :I_PRIO, :I_CODART, :I_TIPO, :I_C_CLIFOR,
      :I_D_DOCUMENTO, :I_N_DOCUMENTO, :I_PROGRESSIVO, :I_DATA_RICH, :I_QTA, 0, 0, 0, 'N',
      :I_PIAN_FLAG, :I_DATA_START, :I_DATA_END, :I_STATO, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP,
      :I_NOTE, :I_FLAG_I1, :I_FLAG_I2, :I_FLAG_VC2, :I_P_TIPORDP, :I_P_NUMORDP, :I_QTA_PADRE,
      :I_QTA_PROG_X, :I_CLF_CHILD, :I_GIVE_CLF, :I_STAMPATO);
  SUSPEND;
END^
SET TERM ; ^

-- Creates the request tree of a planned order from the bill of materials, level by level: each
-- component is requested for the parent's quantity times its use, a lead-days step earlier than
-- the row that raised it. A component with a bill of its own is produced in house, on the
-- internal line its article already works on, else on "LI-DEFAULT" until one is assigned; the
-- others ("00") are covered by stock or purchase. Each request takes the next priority of its
-- line and day.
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
           OR (:lvl > 1 AND PS_ID_PADRE = :I_ID AND PS_LIVELLO = :lvl - 1 AND PS_TIPOLINEA = 'LI')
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
            AND (DB_DATA_INI_VAL IS NULL OR DB_DATA_INI_VAL <= :parent_start)
            AND (DB_DATA_FIN_VAL IS NULL OR DB_DATA_FIN_VAL >= :parent_start)
          ORDER BY DB_SEQUENZA, DB_CODICE_FIGLIO
          INTO :child_art, :child_use
      DO
      BEGIN
        found = 1;
        child_start = DATEADD(-COALESCE(I_GG_ANTICIPO, 0) DAY TO parent_start);
        IF (EXISTS (SELECT 1 FROM DISBASE WHERE DB_CODICE_PADRE = :child_art)) THEN
        BEGIN
          child_type = 'LI';
          child_line = NULL;
          SELECT FIRST 1 PS_LINEA FROM FSPRODUZ
            WHERE PS_CODART = :child_art AND PS_TIPOLINEA = 'LI' AND PS_LINEA <> 'LI-DEFAULT'
            ORDER BY PS_ID DESC
            INTO :child_line;
          child_line = COALESCE(child_line, 'LI-DEFAULT');
        END
        ELSE
        BEGIN
          child_type = '00';
          child_line = '';
        END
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
    lvl = lvl + 1;
  END
  SUSPEND;
END^
SET TERM ; ^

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

-- Carries the requests of an order to the order's new start date: each keeps its distance from
-- the start of its order.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE SP_CAMBIADATA_REQUEST_FSPRODUZ (I_ID INTEGER, I_DATA_START DATE, I_DATA_VAR DATE)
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
  UPDATE FSPRODUZ
    SET PS_DATA_START = DATEADD(DATEDIFF(DAY FROM PS_DATA_START_PADRE TO :I_DATA_START) DAY TO PS_DATA_START),
        PS_DATA_END = DATEADD(DATEDIFF(DAY FROM PS_DATA_START_PADRE TO :I_DATA_START) DAY TO PS_DATA_END),
        PS_DATA_START_PADRE = :I_DATA_START, PS_DATA_VAR = COALESCE(:I_DATA_VAR, CURRENT_DATE)
    WHERE PS_ID_PADRE = :I_ID AND PS_ID <> :I_ID AND PS_DATA_START_PADRE IS NOT NULL
      AND PS_DATA_START_PADRE <> :I_DATA_START;
  SUSPEND;
END^
SET TERM ; ^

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

-- The two line types the line schedule knows by code, and the semaphore row of the coverage run,
-- current at start; "LI-DEFAULT" holds the requests whose article has no internal line yet.
INSERT INTO FSTIPOLINEA (TL_TIPO, TL_DESCRI, TL_CAU_VERS, TL_TIPORD) VALUES ('LM', 'LINEA DI MONTAGGIO', 'VPR', 'OPM');
INSERT INTO FSTIPOLINEA (TL_TIPO, TL_DESCRI, TL_CAU_VERS, TL_TIPORD) VALUES ('LI', 'LINEA INTERNA', 'VPR', 'OPI');
INSERT INTO FS_DISPON_STAT (ID, DS_SEMAFORO, DS_CNT) VALUES (1, 'W', 0);
INSERT INTO FS_DISPON_STAT (ID, DS_SEMAFORO, DS_CNT) VALUES (0, NULL, 0);
INSERT INTO FSLINEE (PL_LINEA, PL_DESCRI, PL_TIPO, PL_CAN_DEL, PL_DATA_INS, PL_DATA_VAR)
  VALUES ('LI-DEFAULT', 'LINEA INTERNA DA ASSEGNARE', 'LI', 'N', CURRENT_TIMESTAMP, CURRENT_TIMESTAMP);

-- The plant calendar "0CALDEFAULT" for this year and the next: four hours in the morning and
-- four in the afternoon from Monday to Friday, nothing on Saturdays and Sundays, as a year
-- generated by the calendar form; the lines without a calendar of their own work on it.
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE y INTEGER;
  DECLARE m INTEGER;
  DECLARE d INTEGER;
  DECLARE first_day DATE;
  DECLARE day_date DATE;
  DECLARE qgg INTEGER;
  DECLARE cols VARCHAR(2000);
  DECLARE vals VARCHAR(2000);
  DECLARE h VARCHAR(4);
BEGIN
  y = EXTRACT(YEAR FROM CURRENT_DATE);
  WHILE (y <= EXTRACT(YEAR FROM CURRENT_DATE) + 1) DO
  BEGIN
    m = 1;
    WHILE (m <= 12) DO
    BEGIN
      first_day = CAST(y || '-' || m || '-1' AS DATE);
      qgg = CASE WHEN m = 2 THEN 28 WHEN m IN (4, 6, 9, 11) THEN 30 ELSE 31 END;
      cols = 'LINEA, ANNO, MESE, QGG';
      vals = '''0CALDEFAULT'', ' || y || ', ' || m || ', ' || qgg;
      d = 1;
      WHILE (d <= 31) DO
      BEGIN
        day_date = DATEADD(d - 1 DAY TO first_day);
        h = '0';
        IF (EXTRACT(MONTH FROM day_date) = m AND EXTRACT(WEEKDAY FROM day_date) NOT IN (0, 6)) THEN
          h = '4';
        cols = cols || ', GG' || d || ', PGG' || d;
        vals = vals || ', ' || h || ', ' || h;
        d = d + 1;
      END
      EXECUTE STATEMENT 'INSERT INTO FCALEN (' || cols || ') VALUES (' || vals || ')';
      m = m + 1;
    END
    y = y + 1;
  END
END^
SET TERM ; ^
