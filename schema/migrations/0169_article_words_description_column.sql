-- Each row of the description word index carries its article's description (filled by 0170), so
-- that a word's articles are read in the order of their descriptions along an index.
ALTER TABLE FART2_PAROLE ADD DESCART CHAR(80);
