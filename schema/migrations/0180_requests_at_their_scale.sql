-- Requests are worked out at their column's 4 decimals, so that a quantity times a use no longer
-- overflows the engine's exact numbers; a request beyond what one holds, and lead days that would
-- date a request before the first day the database holds, are refused in Italian
-- (procedures/SP_FS_INS_RICHIESTE.sql).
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
  DECLARE lead_days INTEGER;
  DECLARE days_left INTEGER;
  DECLARE cycles INTEGER;
  DECLARE reached DATE;
  DECLARE reached_year INTEGER;
  DECLARE order_line VARCHAR(16);
  DECLARE max_units BIGINT = 999999999999999;
  DECLARE q_units BIGINT;
  DECLARE u_units BIGINT;
  DECLARE negative SMALLINT;
  DECLARE part1 BIGINT;
  DECLARE part2 BIGINT;
  DECLARE part3 BIGINT;
  DECLARE req_units BIGINT;
  DECLARE req_qta NUMERIC(18,4);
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
        lead_days = COALESCE(I_GG_ANTICIPO, 0);
        days_left = DATEDIFF(DAY FROM DATE '0001-01-01' TO parent_start);
        IF (lead_days > days_left) THEN
        BEGIN
          -- The calendar repeats every 400 years (146097 days): the day before year 1 is found
          -- that many years on, and its year taken back (0 is 1 b.C.).
          cycles = (lead_days - days_left + 146096) / 146097;
          reached = DATEADD(cycles * 146097 - lead_days DAY TO parent_start);
          reached_year = EXTRACT(YEAR FROM reached) - 400 * cycles;
          SELECT TRIM(PS_LINEA) FROM FSPRODUZ WHERE PS_ID = :I_ID INTO :order_line;
          O_ERRORE = 1;
          O_ERRMSG = 'Linea ' || COALESCE(order_line, '') || ': con ' || lead_days
            || ' GG Anticipo Richieste le richieste di livello ' || lvl || ' andrebbero al '
            || LPAD(EXTRACT(DAY FROM reached), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM reached), 2, '0')
            || '/' || (1 - reached_year) || ' a.C., prima del 01/01/0001, il primo giorno che il database '
            || 'gestisce: ridurre i GG Anticipo Richieste della linea !';
          SUSPEND;
          EXIT;
        END
        child_start = DATEADD(-lead_days DAY TO parent_start);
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
          -- parent x use at 4 decimals, in units: q (4 decimals) x u (6) / 10^6, split as
          -- q x u_whole + q_millions x u_fraction + q_rest x u_fraction / 10^6, each part of the
          -- magnitudes checked against the bound before it is made, rounded half away from zero.
          req_qta = NULL;
          IF (parent_qta IS NOT NULL) THEN
          BEGIN
            q_units = CAST(TRUNC(parent_qta) AS BIGINT) * 10000
              + CAST((parent_qta - TRUNC(parent_qta)) * 10000 AS BIGINT);
            u_units = CAST(TRUNC(child_use) AS BIGINT) * 1000000
              + CAST((child_use - TRUNC(child_use)) * 1000000 AS BIGINT);
            negative = 0;
            IF (q_units < 0) THEN
            BEGIN
              q_units = -q_units;
              negative = 1 - negative;
            END
            IF (u_units < 0) THEN
            BEGIN
              u_units = -u_units;
              negative = 1 - negative;
            END
            part1 = NULL;
            IF ((u_units / 1000000 = 0 OR q_units <= max_units / (u_units / 1000000))
                AND (MOD(u_units, 1000000) = 0 OR q_units / 1000000 <= max_units / MOD(u_units, 1000000))) THEN
            BEGIN
              part1 = q_units * (u_units / 1000000);
              part2 = (q_units / 1000000) * MOD(u_units, 1000000);
              part3 = (MOD(q_units, 1000000) * MOD(u_units, 1000000) + 500000) / 1000000;
              IF (part1 > max_units - part2 OR part1 + part2 > max_units - part3) THEN
                part1 = NULL;
            END
            IF (part1 IS NULL) THEN
            BEGIN
              O_ERRORE = 1;
              O_ERRMSG = 'La richiesta di ' || TRIM(child_art) || ' per ' || TRIM(parent_art) || ' ('
                || parent_qta || ' x ' || child_use || ' della distinta base) supera la quantità massima di '
                || 'una richiesta (99999999999.9999) !';
              SUSPEND;
              EXIT;
            END
            req_units = part1 + part2 + part3;
            req_qta = CAST(req_units / 10000 AS NUMERIC(18,4)) + MOD(req_units, 10000) * 0.0001;
            IF (negative = 1) THEN
              req_qta = -req_qta;
          END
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
              :I_PROGRESSIVO, :I_DATA_RICH, :req_qta, 0, 0, 0, 'N', 'S', :child_start,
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
