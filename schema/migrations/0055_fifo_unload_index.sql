-- The FIFO unload lowers a queue row found by its customer and receiving document line (type,
-- number, date, line), without the article: with only the customer's index every unload read
-- all of that customer's queue.
CREATE INDEX FIFOCL_DOCUMENTO ON FIFOCL (C_CLIFOR, TIPO, N_DOCUMENTO, D_DOCUMENTO, PROGRESSIVO);
