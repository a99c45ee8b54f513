-- The coverage run that covers requests from stock, purchase orders and work-on-account orders
-- (procedures/SP_FS_RUNELAB_DISPON.sql) and the request procedure that reads the request
-- destinations (procedures/SP_FS_INS_RICHIESTE.sql), for databases made before them.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE SP_FS_RUNELAB_DISPON (I_DATA DATE, I_FLAG INTEGER)
RETURNS (O_ERRORE INTEGER, O_ERRMSG VARCHAR(500))
AS
  DECLARE n INTEGER;
  DECLARE art CHAR(26);
  DECLARE src_n INTEGER;
  DECLARE src_rango SMALLINT;
  DECLARE src_tipo CHAR(1);
  DECLARE src_mag CHAR(16);
  DECLARE src_tipomag CHAR(2);
  DECLARE src_id VARCHAR(80);
  DECLARE src_data DATE;
  DECLARE src_qta NUMERIC(18,4);
  DECLARE row_id INTEGER;
  DECLARE row_level INTEGER;
  DECLARE row_type CHAR(2);
  DECLARE row_qta NUMERIC(18,4);
  DECLARE row_vers NUMERIC(18,4);
  DECLARE row_from_qta NUMERIC(18,4);
  DECLARE row_parent INTEGER;
  DECLARE row_start DATE;
  DECLARE parent_left NUMERIC(18,4);
  DECLARE required NUMERIC(18,4);
  DECLARE to_cover NUMERIC(18,4);
  DECLARE committed NUMERIC(18,4);
  DECLARE take NUMERIC(18,4);
  DECLARE cover_tipo CHAR(1);
  DECLARE cover_mag CHAR(16);
  DECLARE cover_tipomag CHAR(2);
  DECLARE cover_id VARCHAR(80);
  DECLARE state CHAR(1);
BEGIN
  O_ERRORE = 0;
  O_ERRMSG = '';
  BEGIN
    DELETE FROM FS_DISPON;
    DELETE FROM FS_DISPON_FONTI;
    n = 0;
    -- What can cover the requested articles.
    FOR SELECT DISTINCT PS_CODART FROM FSPRODUZ
        WHERE PS_LIVELLO > 0 AND PS_SALDATO IS DISTINCT FROM 'S' AND PS_CODART IS NOT NULL
        INTO :art
    DO
    BEGIN
      FOR SELECT SA_CODICE_MAG, SA_TIPOMAG, COALESCE(SA_QTA_GIAC, 0) - COALESCE(SA_QTA_IMPEGNATA, 0)
          FROM SALDIMAG
          WHERE SA_CODICE_ART = :art AND COALESCE(SA_QTA_GIAC, 0) - COALESCE(SA_QTA_IMPEGNATA, 0) > 0
          ORDER BY SA_CODICE_MAG, SA_TIPOMAG
          INTO :src_mag, :src_tipomag, :src_qta
      DO
      BEGIN
        n = n + 1;
        INSERT INTO FS_DISPON_FONTI (FF_N, FF_CODART, FF_RANGO, FF_TIPO, FF_CODMAG, FF_TIPOMAG, FF_ID,
            FF_DATA, FF_QTA)
          VALUES (:n, :art, 1, 'S', :src_mag, :src_tipomag, TRIM(:src_mag), NULL, :src_qta);
      END
      FOR SELECT CASE WHEN T.CLAVORO = 'S' THEN 3 ELSE 2 END, CASE WHEN T.CLAVORO = 'S' THEN 'L' ELSE 'O' END,
            TRIM(D.TIPO) || ' ' || TRIM(D.N_DOCUMENTO) || ' ' || LPAD(EXTRACT(DAY FROM D.D_DOCUMENTO), 2, '0')
              || '/' || LPAD(EXTRACT(MONTH FROM D.D_DOCUMENTO), 2, '0') || '/' || EXTRACT(YEAR FROM D.D_DOCUMENTO)
              || ' r.' || D.PROGRESSIVO,
            D.DATACONSEGNA, D.QTA - COALESCE(D.QTACONS, 0)
          FROM FDORD D JOIN FTIPDOC T ON T.CODICE = D.TIPO
          WHERE D.DOCUMENTATA = 'N' AND D.CODART = :art AND T.CF = 'F' AND T.ORDINE = 'S'
            AND T.PREVENTIVO IS DISTINCT FROM 'S' AND D.N_DOCUMENTO NOT STARTING WITH 'FSV'
            AND D.DATACONSEGNA IS NOT NULL AND D.QTA - COALESCE(D.QTACONS, 0) > 0
          ORDER BY D.DATACONSEGNA, D.D_DOCUMENTO, D.N_DOCUMENTO, D.PROGRESSIVO
          INTO :src_rango, :src_tipo, :src_id, :src_data, :src_qta
      DO
      BEGIN
        n = n + 1;
        INSERT INTO FS_DISPON_FONTI (FF_N, FF_CODART, FF_RANGO, FF_TIPO, FF_CODMAG, FF_TIPOMAG, FF_ID,
            FF_DATA, FF_QTA)
          VALUES (:n, :art, :src_rango, :src_tipo, NULL, NULL, :src_id, :src_data, :src_qta);
      END
    END

    FOR SELECT PS_ID, COALESCE(PS_LIVELLO, 0), PS_TIPOLINEA, PS_CODART, COALESCE(PS_QTA, 0),
          COALESCE(PS_QTA_VERS, 0), PS_QTA_PADRE, PS_P_ID, PS_DATA_START
        FROM FSPRODUZ
        WHERE PS_SALDATO IS DISTINCT FROM 'S'
        ORDER BY PS_DATA_START_PADRE, PS_ID_PADRE, PS_LIVELLO, PS_DATA_START, PS_ID
        INTO :row_id, :row_level, :row_type, :art, :row_qta, :row_vers, :row_from_qta, :row_parent,
          :row_start
    DO
    BEGIN
      IF (row_level = 0) THEN
        INSERT INTO FS_DISPON (FD_ID_ORD, FD_STATO, FD_QTA_IMPE, FD_LINEA_REQ)
          VALUES (:row_id, 'N', 0, :row_type);
      ELSE
      BEGIN
        -- What the row that raised it still has to produce (its parent comes first).
        parent_left = NULL;
        SELECT P.PS_QTA - COALESCE(P.PS_QTA_VERS, 0) - COALESCE(PD.FD_QTA_IMPE, 0)
          FROM FSPRODUZ P LEFT JOIN FS_DISPON PD ON PD.FD_ID_ORD = P.PS_ID
          WHERE P.PS_ID = :row_parent
          INTO :parent_left;
        IF (parent_left IS NULL OR row_from_qta IS NULL OR row_from_qta <= 0
            OR parent_left >= row_from_qta) THEN
          required = row_qta;
        ELSE IF (parent_left <= 0) THEN
          required = 0;
        ELSE
          required = CAST(CAST(row_qta AS DOUBLE PRECISION) * parent_left / row_from_qta AS NUMERIC(18,4));
        to_cover = required - row_vers;
        committed = 0;
        cover_tipo = NULL;
        cover_mag = NULL;
        cover_tipomag = NULL;
        cover_id = NULL;
        IF (to_cover > 0) THEN
          FOR SELECT FF_N, FF_TIPO, FF_CODMAG, FF_TIPOMAG, FF_ID, FF_QTA FROM FS_DISPON_FONTI
              WHERE FF_CODART = :art AND FF_QTA > 0 AND (FF_RANGO = 1 OR FF_DATA <= :row_start)
              ORDER BY FF_RANGO, FF_DATA, FF_N
              INTO :src_n, :src_tipo, :src_mag, :src_tipomag, :src_id, :src_qta
          DO
          BEGIN
            IF (committed >= to_cover) THEN
              LEAVE;
            take = src_qta;
            IF (take > to_cover - committed) THEN
              take = to_cover - committed;
            UPDATE FS_DISPON_FONTI SET FF_QTA = FF_QTA - :take WHERE FF_N = :src_n;
            committed = committed + take;
            cover_tipo = src_tipo;
            cover_mag = src_mag;
            cover_tipomag = src_tipomag;
            cover_id = src_id;
          END
        IF (to_cover <= 0) THEN
          state = 'N';
        ELSE IF (committed >= to_cover) THEN
          state = 'C';
        ELSE
          state = 'S';
        INSERT INTO FS_DISPON (FD_ID_ORD, FD_STATO, FD_TIPOROW_IMPE, FD_QTA_IMPE, FD_CODMAG, FD_TIPOMAG,
            FD_ID_IMPE, FD_LINEA_REQ)
          VALUES (:row_id, :state, :cover_tipo, :row_qta - :required + :committed, :cover_mag,
            :cover_tipomag, :cover_id, :row_type);
      END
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
            AND (DB_DATA_INI_VAL IS NULL OR DB_DATA_INI_VAL <= :parent_start)
            AND (DB_DATA_FIN_VAL IS NULL OR DB_DATA_FIN_VAL >= :parent_start)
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
