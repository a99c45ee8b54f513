-- The supplier view's rows: the movements (inventory ones never) from P_FROM (after transaction
-- P_AFTER_TR on that day) to P_TO of every article the supplier provides (its own links in
-- FART1, and the links of other suppliers that carry one of its non-blank supplier article
-- codes), by
-- article, registration date, warehouse and key, with the article's description and
-- DM_QTA_SCALARE, the article's running balance of warehouse P_BALANCE on its own rows (NULL on
-- the others). The articles are walked one by one, each read through FMOVI_ART_ORDER.
-- A blank P_WAREHOUSE selects every warehouse.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FMOVI_SUPPLIER_LIST (
  P_SUPPLIER CHAR(16), P_FROM DATE, P_TO DATE, P_AFTER_TR INTEGER, P_BALANCE CHAR(26),
  P_WAREHOUSE CHAR(26))
RETURNS (
  DM_TRANSAZIONE INTEGER, DM_SEQUENZA INTEGER, DM_SEQ_CAUSALE INTEGER, DM_CODICE_CAUSALE CHAR(5),
  DM_DATA_REG DATE, TE_DESCRI_CAUSALE CHAR(35), DM_TIPO_DOC CHAR(5), DESCRIZIONE CHAR(50),
  DM_NUM_DOC CHAR(32), DM_DATA_DOC DATE, DM_CODICE_CLIFOR CHAR(16), CF CHAR(2), DM_CODICE_ART CHAR(26),
  DM_CODICE_MAG CHAR(26), DM_TIPOMAG CHAR(2), DM_QTA NUMERIC(18,4), DM_CODICE_MOV CHAR(5),
  DM_QTA_SCALARE NUMERIC(18,4), DESCART CHAR(80))
AS
  DECLARE running NUMERIC(18,4);
  DECLARE article CHAR(26);
BEGIN
  FOR SELECT o.CODART FROM FART1 o WHERE o.CODFOR = :P_SUPPLIER
      UNION
      SELECT o.CODART FROM FART1 o
      WHERE o.CODARTFOR <> '' AND o.CODARTFOR IN (SELECT s.CODARTFOR FROM FART1 s WHERE s.CODFOR = :P_SUPPLIER)
      ORDER BY 1
      INTO :article
  DO
  BEGIN
    running = 0;
    DESCART = NULL;
    SELECT a.DESCART FROM FART2 a WHERE a.CODART = :article INTO :DESCART;
    FOR SELECT m.DM_TRANSAZIONE, m.DM_SEQUENZA, m.DM_SEQ_CAUSALE, m.DM_CODICE_CAUSALE, m.DM_DATA_REG,
               c.TE_DESCRI_CAUSALE, m.DM_TIPO_DOC, d.DESCRIZIONE, m.DM_NUM_DOC, m.DM_DATA_DOC,
               m.DM_CODICE_CLIFOR, d.CF, m.DM_CODICE_ART, m.DM_CODICE_MAG, m.DM_TIPOMAG, m.DM_QTA,
               m.DM_CODICE_MOV
        FROM FMOVI m
        LEFT JOIN TECAU c ON c.TE_CODICE_CAUSALE = m.DM_CODICE_CAUSALE
        LEFT JOIN FTIPDOC d ON d.CODICE = m.DM_TIPO_DOC
        WHERE m.DM_CODICE_ART = :article AND m.DM_DATA_REG BETWEEN :P_FROM AND :P_TO
          AND (m.DM_DATA_REG > :P_FROM OR m.DM_TRANSAZIONE + 0 > :P_AFTER_TR)
          AND m.DM_TIPO_DOC <> 'INV'
          AND (:P_WAREHOUSE = '' OR m.DM_CODICE_MAG = :P_WAREHOUSE)
        ORDER BY m.DM_DATA_REG, m.DM_CODICE_MAG, m.DM_TRANSAZIONE, m.DM_SEQUENZA, m.DM_SEQ_CAUSALE
        INTO :DM_TRANSAZIONE, :DM_SEQUENZA, :DM_SEQ_CAUSALE, :DM_CODICE_CAUSALE, :DM_DATA_REG,
             :TE_DESCRI_CAUSALE, :DM_TIPO_DOC, :DESCRIZIONE, :DM_NUM_DOC, :DM_DATA_DOC,
             :DM_CODICE_CLIFOR, :CF, :DM_CODICE_ART, :DM_CODICE_MAG, :DM_TIPOMAG, :DM_QTA,
             :DM_CODICE_MOV
    DO
    BEGIN
      DM_QTA_SCALARE = NULL;
      IF (DM_CODICE_MAG = P_BALANCE) THEN
      BEGIN
        running = running + COALESCE(DM_QTA, 0);
        DM_QTA_SCALARE = running;
      END
      SUSPEND;
    END
  END
END^
SET TERM ; ^
