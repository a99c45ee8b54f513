-- The movement view's rows: the movements of one article (inventory ones never) from P_FROM
-- (after transaction P_AFTER_TR on that day) to P_TO, with their causal and document type, in
-- registration order, and DM_QTA_SCALARE, the running balance of warehouse P_BALANCE on its own
-- rows (NULL on the others). The balance is summed as the rows go out, so the first rows come
-- while the later ones are still unread: nothing is sorted, the index FMOVI_ART_ORDER gives the
-- order. Blank P_WAREHOUSE, P_PARTY_KIND, P_PARTY select every one.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FMOVI_LIST (
  P_ARTICLE CHAR(26), P_FROM DATE, P_TO DATE, P_AFTER_TR INTEGER, P_BALANCE CHAR(26),
  P_WAREHOUSE CHAR(26), P_PARTY_KIND CHAR(2), P_PARTY CHAR(16))
RETURNS (
  DM_TRANSAZIONE INTEGER, DM_SEQUENZA INTEGER, DM_SEQ_CAUSALE INTEGER, DM_CODICE_CAUSALE CHAR(5),
  DM_DATA_REG DATE, TE_DESCRI_CAUSALE CHAR(35), DM_TIPO_DOC CHAR(5), DESCRIZIONE CHAR(50),
  DM_NUM_DOC CHAR(32), DM_DATA_DOC DATE, DM_CODICE_CLIFOR CHAR(16), CF CHAR(2), DM_CODICE_ART CHAR(26),
  DM_CODICE_MAG CHAR(26), DM_TIPOMAG CHAR(2), DM_QTA NUMERIC(18,4), DM_CODICE_MOV CHAR(5),
  DM_QTA_SCALARE NUMERIC(18,4))
AS
  DECLARE running NUMERIC(18,4) = 0;
BEGIN
  FOR SELECT m.DM_TRANSAZIONE, m.DM_SEQUENZA, m.DM_SEQ_CAUSALE, m.DM_CODICE_CAUSALE, m.DM_DATA_REG,
             c.TE_DESCRI_CAUSALE, m.DM_TIPO_DOC, d.DESCRIZIONE, m.DM_NUM_DOC, m.DM_DATA_DOC,
             m.DM_CODICE_CLIFOR, d.CF, m.DM_CODICE_ART, m.DM_CODICE_MAG, m.DM_TIPOMAG, m.DM_QTA,
             m.DM_CODICE_MOV
      FROM FMOVI m
      LEFT JOIN TECAU c ON c.TE_CODICE_CAUSALE = m.DM_CODICE_CAUSALE
      LEFT JOIN FTIPDOC d ON d.CODICE = m.DM_TIPO_DOC
      WHERE m.DM_CODICE_ART = :P_ARTICLE AND m.DM_DATA_REG BETWEEN :P_FROM AND :P_TO
        -- "+ 0": the key's index would otherwise be read whole for this condition.
        AND (m.DM_DATA_REG > :P_FROM OR m.DM_TRANSAZIONE + 0 > :P_AFTER_TR)
        AND m.DM_TIPO_DOC <> 'INV'
        AND (:P_WAREHOUSE = '' OR m.DM_CODICE_MAG = :P_WAREHOUSE)
        AND (:P_PARTY_KIND = '' OR d.CF = :P_PARTY_KIND)
        AND (:P_PARTY = '' OR m.DM_CODICE_CLIFOR = :P_PARTY)
      ORDER BY m.DM_CODICE_ART, m.DM_DATA_REG, m.DM_TRANSAZIONE, m.DM_SEQUENZA, m.DM_SEQ_CAUSALE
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
END^
SET TERM ; ^
