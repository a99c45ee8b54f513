-- The certificate of the web data service trusted besides the system's: a SHA-256 fingerprint or
-- a certificate file's path; empty: only the system's certificates.
INSERT INTO FIMPOST (NOME, VALORE)
SELECT 'WebCertificato', '' FROM RDB$DATABASE WHERE NOT EXISTS (SELECT 1 FROM FIMPOST WHERE NOME = 'WebCertificato');
