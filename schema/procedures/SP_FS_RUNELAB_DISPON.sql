-- The coverage run: rebuilds FS_DISPON for the open rows of FSPRODUZ and, when it ends well,
-- lowers the semaphore to "W" with no change pending.
-- Orders need no coverage ("N"). The requests are taken order by order, the orders in the order
-- of their production day, and within an order level by level (a component after what it goes
-- into). A request needs what is left of it once what it goes into is covered (or deposited) in
-- proportion, less what was deposited of itself; that need is covered from the free stock of its
-- article, warehouse by warehouse, then from the open purchase-order rows due on or before the
-- request's day, then from the open work-on-account order rows due by then, earliest delivery
-- first. Each quantity is used once over the whole run. A request fully covered is "C", one
-- with nothing left to cover "N", any other "S" (partly covered ones too).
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
