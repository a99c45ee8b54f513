-- The firm's liquidation state, which its e-invoices declare with its register (REA) data: a firm
-- row that has none is "not in liquidation", as a new firm starts.
UPDATE FDITT SET STATOLIQUI = 'LN'
WHERE STATOLIQUI IS NULL OR TRIM(STATOLIQUI) = '';
