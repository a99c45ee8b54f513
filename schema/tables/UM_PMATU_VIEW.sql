-- Commissions matured per web user, as the web service sums them (staging copy of the web data
-- import): the total to pay and the first and last month of the span.
CREATE TABLE UM_PMATU_VIEW (
  ID INTEGER NOT NULL,
  PM_TOT_DA_PAGARE NUMERIC(18,4),
  PM_MIN_MESE TIMESTAMP,
  PM_MAX_MESE TIMESTAMP,
  CONSTRAINT PK_UM_PMATU_VIEW PRIMARY KEY (ID)
);
