-- The firm's first bank account and cash box, so that customers and suppliers can name where
-- their money moves from the first day; the firm renames them or adds its own.
INSERT INTO FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) VALUES ('BANCA', '01', 'BANCA PRINCIPALE');
INSERT INTO FCONT (CONTO, C_SOTTOCONTO, D_SOTTOCONTO) VALUES ('CASSA', '01', 'CASSA CONTANTI');
