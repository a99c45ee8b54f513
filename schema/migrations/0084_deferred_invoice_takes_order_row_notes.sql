-- The starter deferred invoice also takes the delivery notes made from customer orders (DDO), as
-- a new database's does (firststart/FTIPDOC_document_types.sql). A firm's own linked type stays.
UPDATE FTIPDOC SET COLLEGATO = 'DDO'
 WHERE CODICE = 'FTD' AND TRIM(COALESCE(DOCUMENTA, '')) = 'DDT' AND TRIM(COALESCE(COLLEGATO, '')) = '';
