-- One total a word or beginning in FART2_PAROLE_CONTE, now that they are counted again (0186):
-- a fold that would add a second one fails, whatever two workstations fold at once.
ALTER TABLE FART2_PAROLE_CONTE ADD CONSTRAINT PK_FART2_PAROLE_CONTE PRIMARY KEY (PAROLA);
DROP INDEX FART2_PAROLE_CONTE_PAROLA;
