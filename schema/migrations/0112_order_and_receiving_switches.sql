-- The INS key's switch and the appliance-kind switch of the documents from orders and the
-- loading documents take the names the rest of the program reads; a firm keeps the value it set.
UPDATE FIMPOST SET NOME = 'SwInsArticoli'
WHERE NOME = 'SwInsAggiungeRiga'
  AND NOT EXISTS (SELECT 1 FROM FIMPOST F WHERE F.NOME = 'SwInsArticoli');
UPDATE FIMPOST SET NOME = 'SwTipoElettrodomestico'
WHERE NOME = 'SwNotaProprietaCliente'
  AND NOT EXISTS (SELECT 1 FROM FIMPOST F WHERE F.NOME = 'SwTipoElettrodomestico');
DELETE FROM FIMPOST WHERE NOME IN ('SwInsAggiungeRiga', 'SwNotaProprietaCliente');
