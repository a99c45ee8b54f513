-- The e-invoice payment kind of a payment code, read instead of FPAGA.T_PAGAMENTO when the
-- e-invoice setting GPAG names this table.
CREATE TABLE FPAGA_MAP (
  C_PAGAMENTO CHAR(5) NOT NULL,
  T_PAGAMENTO CHAR(12),
  CONSTRAINT PK_FPAGA_MAP PRIMARY KEY (C_PAGAMENTO)
);
