-- The quote list reads the quotes in customer order, a screen at a time: an index on the customer
-- lets it start at once instead of sorting every quote first.
CREATE INDEX FTPREVC_CLIFOR ON FTPREVC (C_CLIFOR);
