-- The supervisor's guard password has no start value any more: a row the supervisor never
-- changed (its change date is still the start one) holds the old built-in value, known to every
-- installation, and goes. The supervisor then sets a password of the firm's own from
-- "Sistema > Password supervisore/ditta".
DELETE FROM FPWDSET WHERE PW_NOME = 'SUPERVISORE' AND CAST(PW_DATA_VAR AS DATE) = DATE '1900-01-01';
