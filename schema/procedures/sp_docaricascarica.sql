-- Posts one stock movement: for each step of the causal (TBCAU, in step order) one FMOVI row
-- and the change of the stock level (SALDIMAG) of the step's warehouse. The step's warehouse:
-- TC_CODICE_MAG "EXTF" the supplier P_CLIFOR (type "F"), "EXTC" the customer P_CLIFOR
-- (type "C"), blank the internal warehouse P_CLIFOR (adjustments), else that internal
-- warehouse (type "I"). A "+" movement kind adds P_QTA, a "-" one subtracts it; a negative
-- P_QTA reverses the movement.
--
-- Answers one row. ERRORE 0: posted. Otherwise nothing is written and MESSAGGIO says why;
-- ERRORE is the position of the argument at fault (1 transaction, 7 party or warehouse,
-- 8 article missing or not in FART2, 9 causal, 10 quantity), or 20 when a stock level is held
-- by another workstation's open transaction (the caller may try again). SEQUENZA is the
-- posting number used in the transaction: P_SEQUENZA, or the next free one when a caller's
-- counter meets a number already used.
-- P_RIFERIMENTO is a free reference kept on the rows; P_DATA_REG the registration date
-- (the document date when empty).
SET TERM ^ ;
CREATE PROCEDURE SP_DOCARICASCARICA (
  P_TRANSAZIONE INTEGER,
  P_SEQUENZA INTEGER,
  P_TIPO_DOC VARCHAR(5),
  P_NUM_DOC VARCHAR(32),
  P_DATA_DOC DATE,
  P_RIGA_DOC INTEGER,
  P_CLIFOR VARCHAR(16),
  P_CODICE_ART VARCHAR(26),
  P_CAUSALE VARCHAR(5),
  P_QTA NUMERIC(18,4),
  P_RIFERIMENTO VARCHAR(32),
  P_DATA_REG DATE)
RETURNS (ERRORE INTEGER, MESSAGGIO VARCHAR(250), SEQUENZA INTEGER)
AS
DECLARE VARIABLE V_PASSO INTEGER;
DECLARE VARIABLE V_MOV VARCHAR(5);
DECLARE VARIABLE V_MAG VARCHAR(16);
DECLARE VARIABLE V_SEGNO VARCHAR(1);
DECLARE VARIABLE V_PASSI INTEGER;
DECLARE VARIABLE V_CODMAG VARCHAR(26);
DECLARE VARIABLE V_TIPOMAG VARCHAR(2);
DECLARE VARIABLE V_QTA NUMERIC(18,4);
DECLARE VARIABLE V_CLIFOR VARCHAR(16);
BEGIN
  ERRORE = 0;
  MESSAGGIO = '';
  V_CLIFOR = TRIM(COALESCE(P_CLIFOR, ''));
  SEQUENZA = COALESCE(P_SEQUENZA, 0);
  IF (SEQUENZA < 1) THEN
    SEQUENZA = 1;
  IF (EXISTS (SELECT 1 FROM FMOVI WHERE DM_TRANSAZIONE = :P_TRANSAZIONE AND DM_SEQUENZA = :SEQUENZA)) THEN
    SELECT MAX(DM_SEQUENZA) + 1 FROM FMOVI WHERE DM_TRANSAZIONE = :P_TRANSAZIONE INTO :SEQUENZA;

  IF (P_TRANSAZIONE IS NULL OR P_TRANSAZIONE <= 0) THEN
  BEGIN
    ERRORE = 1;
    MESSAGGIO = 'Numero transazione di magazzino non valido';
    SUSPEND;
    EXIT;
  END
  IF (TRIM(COALESCE(P_CODICE_ART, '')) = '') THEN
  BEGIN
    ERRORE = 8;
    MESSAGGIO = 'Codice articolo mancante nel movimento di magazzino';
    SUSPEND;
    EXIT;
  END
  IF (NOT EXISTS (SELECT 1 FROM FART2 WHERE CODART = :P_CODICE_ART)) THEN
  BEGIN
    ERRORE = 8;
    MESSAGGIO = 'Articolo inesistente: ' || TRIM(P_CODICE_ART);
    SUSPEND;
    EXIT;
  END
  IF (P_QTA IS NULL) THEN
  BEGIN
    ERRORE = 10;
    MESSAGGIO = 'Quantita'' mancante nel movimento di magazzino';
    SUSPEND;
    EXIT;
  END
  IF (NOT EXISTS (SELECT 1 FROM TECAU WHERE TE_CODICE_CAUSALE = :P_CAUSALE)) THEN
  BEGIN
    ERRORE = 9;
    MESSAGGIO = 'Causale di magazzino inesistente: ' || TRIM(COALESCE(P_CAUSALE, ''));
    SUSPEND;
    EXIT;
  END

  -- Every step is checked before anything is written.
  V_PASSI = 0;
  FOR SELECT C.TC_SEQUENZA, TRIM(COALESCE(C.TC_CODICE_MOV, '')), TRIM(COALESCE(C.TC_CODICE_MAG, '')),
             TRIM(COALESCE(M.TM_SEGNO, ''))
      FROM TBCAU C LEFT JOIN TBMOV M ON M.TM_CODICE_MOV = C.TC_CODICE_MOV
      WHERE C.TC_CODICE_CAUSALE = :P_CAUSALE
      ORDER BY C.TC_SEQUENZA
      INTO :V_PASSO, :V_MOV, :V_MAG, :V_SEGNO
  DO
  BEGIN
    V_PASSI = V_PASSI + 1;
    IF (V_SEGNO IS DISTINCT FROM '+' AND V_SEGNO IS DISTINCT FROM '-') THEN
    BEGIN
      ERRORE = 9;
      MESSAGGIO = 'Movimento ' || V_MOV || ' senza segno nella causale: ' || TRIM(P_CAUSALE);
      SUSPEND;
      EXIT;
    END
    IF (V_MAG IN ('EXTF', 'EXTC', '') AND V_CLIFOR = '') THEN
    BEGIN
      ERRORE = 7;
      MESSAGGIO = 'Cliente/fornitore o magazzino mancante per la causale: ' || TRIM(P_CAUSALE);
      SUSPEND;
      EXIT;
    END
  END
  IF (V_PASSI = 0) THEN
  BEGIN
    ERRORE = 9;
    MESSAGGIO = 'Causale di magazzino senza movimenti: ' || TRIM(P_CAUSALE);
    SUSPEND;
    EXIT;
  END
  IF (P_QTA = 0) THEN
  BEGIN
    SUSPEND;
    EXIT;
  END

  -- A failure inside this block undoes the rows the block wrote.
  BEGIN
    FOR SELECT C.TC_SEQUENZA, TRIM(COALESCE(C.TC_CODICE_MOV, '')), TRIM(COALESCE(C.TC_CODICE_MAG, '')),
               TRIM(M.TM_SEGNO)
        FROM TBCAU C JOIN TBMOV M ON M.TM_CODICE_MOV = C.TC_CODICE_MOV
        WHERE C.TC_CODICE_CAUSALE = :P_CAUSALE
        ORDER BY C.TC_SEQUENZA
        INTO :V_PASSO, :V_MOV, :V_MAG, :V_SEGNO
    DO
    BEGIN
      V_TIPOMAG = 'I';
      V_CODMAG = V_MAG;
      IF (V_MAG = 'EXTF') THEN
        V_TIPOMAG = 'F';
      ELSE IF (V_MAG = 'EXTC') THEN
        V_TIPOMAG = 'C';
      IF (V_MAG IN ('EXTF', 'EXTC', '')) THEN
        V_CODMAG = V_CLIFOR;
      V_QTA = P_QTA;
      IF (V_SEGNO = '-') THEN
        V_QTA = -P_QTA;

      INSERT INTO FMOVI (DM_TRANSAZIONE, DM_SEQUENZA, DM_SEQ_CAUSALE, DM_RIGA_DOC, DM_CODICE_CAUSALE,
                         DM_CODICE_MOV, DM_CODICE_ART, DM_CODICE_MAG, DM_TIPOMAG, DM_CODICE_CLIFOR,
                         DM_TIPO_DOC, DM_NUM_DOC, DM_DATA_DOC, DM_DATA_REG, DM_QTA, DM_RIFERIMENTO)
      VALUES (:P_TRANSAZIONE, :SEQUENZA, :V_PASSO, :P_RIGA_DOC, :P_CAUSALE, :V_MOV, :P_CODICE_ART,
              :V_CODMAG, :V_TIPOMAG, :V_CLIFOR, :P_TIPO_DOC, :P_NUM_DOC, :P_DATA_DOC,
              COALESCE(:P_DATA_REG, :P_DATA_DOC, CURRENT_DATE), :V_QTA, COALESCE(:P_RIFERIMENTO, ''));

      -- One stock row per article, warehouse and type (the key of SALDIMAG).
      UPDATE SALDIMAG SET SA_QTA_GIAC = COALESCE(SA_QTA_GIAC, 0) + :V_QTA, SA_DATA_VAR = CURRENT_TIMESTAMP
        WHERE SA_CODICE_ART = :P_CODICE_ART AND SA_CODICE_MAG = :V_CODMAG AND SA_TIPOMAG = :V_TIPOMAG;
      IF (ROW_COUNT = 0) THEN
      BEGIN
        INSERT INTO SALDIMAG (SA_CODICE_ART, SA_CODICE_MAG, SA_TIPOMAG, SA_QTA_GIAC, SA_QTA_TERZI,
                              SA_QTA_IMPEGNATA, SA_DITTA, SA_DATA_INS, SA_DATA_VAR, SA_OPERATORE)
        VALUES (:P_CODICE_ART, :V_CODMAG, :V_TIPOMAG, :V_QTA, 0, 0, 1, CURRENT_TIMESTAMP,
                CURRENT_TIMESTAMP, 'USER');
        -- Another workstation stored the row since the update looked: add to its row, unless
        -- its transaction is still open (then the row is busy, as below).
        WHEN GDSCODE unique_key_violation DO
        BEGIN
          UPDATE SALDIMAG SET SA_QTA_GIAC = COALESCE(SA_QTA_GIAC, 0) + :V_QTA, SA_DATA_VAR = CURRENT_TIMESTAMP
            WHERE SA_CODICE_ART = :P_CODICE_ART AND SA_CODICE_MAG = :V_CODMAG AND SA_TIPOMAG = :V_TIPOMAG;
          IF (ROW_COUNT = 0) THEN
            EXCEPTION;
        END
      END
    END
    WHEN GDSCODE lock_conflict, GDSCODE update_conflict, GDSCODE deadlock, GDSCODE unique_key_violation DO
    BEGIN
      ERRORE = 20;
      MESSAGGIO = 'Giacenza dell''articolo ' || TRIM(P_CODICE_ART) || ' in uso da altro utente: riprovare';
    END
  END
  SUSPEND;
END^
SET TERM ; ^
