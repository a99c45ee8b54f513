-- The words of a description, as the word index holds them: upper case as the program upper-cases
-- text, the words box's included (QString::toUpper: a letter whose upper case is two or three
-- letters becomes them, as ß becomes SS and the ligature ﬁ becomes FI), split at blanks, tabs,
-- line ends and punctuation (the separators below; the program splits a search text at the same
-- ones, WordIndex::Separators), each cut to 40 characters and once, in the order they come; each
-- with the list of all of them, each after a blank (" VITE M8X20 INOX"). Words of one character
-- ("A" of "VALVOLA A SFERA", "1" and "2" of "1/2") are words too. The list holds 120 characters:
-- a word that would take it past them (only letters of a longer upper case can) is left out.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_DI (DESCART CHAR(80))
RETURNS (PAROLA VARCHAR(40), PAROLE VARCHAR(120))
AS
  DECLARE s VARCHAR(250);
  DECLARE t VARCHAR(250);
  DECLARE words VARCHAR(250) = '';
  DECLARE i INTEGER = 1;
  DECLARE j INTEGER;
  DECLARE k INTEGER;
  DECLARE n INTEGER;
  DECLARE c VARCHAR(3);
  DECLARE w VARCHAR(40);
  -- The letters whose upper case is two or three letters, and their upper case in slots of three.
  DECLARE keys VARCHAR(103);
  DECLARE caps VARCHAR(309);
BEGIN
  s = TRIM(COALESCE(DESCART, ''));
  -- UPPER leaves those letters as they are: they are written as their upper case first (only a
  -- description with a letter beyond ASCII may hold one; such a description is looked into
  -- letter by letter only when it holds one).
  IF (OCTET_LENGTH(s) > CHAR_LENGTH(s)) THEN
  BEGIN
    keys = 'ßŉǰΐΰևẖẗẘẙẚὐὒὔὖᾀᾁ'
      || 'ᾂᾃᾄᾅᾆᾇᾈᾉᾊᾋᾌᾍᾎᾏᾐᾑᾒ'
      || 'ᾓᾔᾕᾖᾗᾘᾙᾚᾛᾜᾝᾞᾟᾠᾡᾢᾣ'
      || 'ᾤᾥᾦᾧᾨᾩᾪᾫᾬᾭᾮᾯᾲᾳᾴᾶᾷ'
      || 'ᾼῂῃῄῆῇῌῒΐῖῗῢΰῤῦῧῲ'
      || 'ῳῴῶῷῼﬀﬁﬂﬃﬄﬅﬆﬓﬔﬕﬖﬗ'
      -- The capital sharp s, which UPPER leaves and a search folds as its small letter: SS.
      || 'ẞ';
    IF (s SIMILAR TO '%[' || keys || ']%') THEN
    BEGIN
      caps = 'SS ʼN J̌ Ϊ́Ϋ́ԵՒ H̱ T̈ W̊ Y̊ Aʾ Υ̓ Υ̓̀Υ̓́Υ̓͂ἈΙ ἉΙ '
        || 'ἊΙ ἋΙ ἌΙ ἍΙ ἎΙ ἏΙ ἈΙ ἉΙ ἊΙ ἋΙ ἌΙ ἍΙ ἎΙ ἏΙ ἨΙ ἩΙ ἪΙ '
        || 'ἫΙ ἬΙ ἭΙ ἮΙ ἯΙ ἨΙ ἩΙ ἪΙ ἫΙ ἬΙ ἭΙ ἮΙ ἯΙ ὨΙ ὩΙ ὪΙ ὫΙ '
        || 'ὬΙ ὭΙ ὮΙ ὯΙ ὨΙ ὩΙ ὪΙ ὫΙ ὬΙ ὭΙ ὮΙ ὯΙ ᾺΙ ΑΙ ΆΙ Α͂ Α͂Ι'
        || 'ΑΙ ῊΙ ΗΙ ΉΙ Η͂ Η͂ΙΗΙ Ϊ̀Ϊ́Ι͂ Ϊ͂Ϋ̀Ϋ́Ρ̓ Υ͂ Ϋ͂ῺΙ '
        || 'ΩΙ ΏΙ Ω͂ Ω͂ΙΩΙ FF FI FL FFIFFLST ST ՄՆ ՄԵ ՄԻ ՎՆ ՄԽ '
        || 'SS ';
      t = '';
      n = CHAR_LENGTH(s);
      WHILE (i <= n) DO
      BEGIN
        c = SUBSTRING(s FROM i FOR 1);
        k = POSITION(c IN keys);
        IF (k > 0) THEN
          c = TRIM(SUBSTRING(caps FROM 3 * k - 2 FOR 3));
        t = t || c;
        i = i + 1;
      END
      s = t;
      i = 1;
    END
  END
  s = UPPER(s);
  s = REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(
        s, '.', ' '), ',', ' '), ';', ' '), ':', ' '), '/', ' '), '-', ' '), '(', ' '), ')', ' '), '"', ' '),
        '''', ' ');
  s = REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(
        s, '\', ' '), '_', ' '), '+', ' '), '*', ' '), '[', ' '), ']', ' '), '|', ' '), '#', ' '), '=', ' ');
  s = REPLACE(REPLACE(REPLACE(s, ASCII_CHAR(9), ' '), ASCII_CHAR(10), ' '), ASCII_CHAR(13), ' ') || ' ';
  n = CHAR_LENGTH(s);
  WHILE (i <= n) DO
  BEGIN
    j = POSITION(' ', s, i);
    IF (j > i) THEN
    BEGIN
      w = SUBSTRING(s FROM i FOR MINVALUE(j - i, 40));
      IF (POSITION(' ' || w || ' ', words || ' ') = 0 AND CHAR_LENGTH(words) + 1 + CHAR_LENGTH(w) <= 120) THEN
        words = words || ' ' || w;
    END
    i = j + 1;
  END
  -- Each word with the whole list.
  PAROLE = words;
  s = words || ' ';
  n = CHAR_LENGTH(s);
  i = 2;
  WHILE (i < n) DO
  BEGIN
    j = POSITION(' ', s, i);
    PAROLA = SUBSTRING(s FROM i FOR j - i);
    SUSPEND;
    i = j + 1;
  END
END^
SET TERM ; ^

-- The words of one article's description into FART2_PAROLE (FART2_PAROLE_DI), each with the list
-- of all of them and the description. The caller removes the article's old words first. A word
-- new to FART2_VOCABOLI is added there too.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_SCRIVI (CODART CHAR(26), DESCART CHAR(80))
AS
  DECLARE w VARCHAR(40);
  DECLARE words VARCHAR(120);
BEGIN
  FOR SELECT PAROLA, PAROLE FROM FART2_PAROLE_DI(:DESCART) INTO :w, :words DO
  BEGIN
    INSERT INTO FART2_PAROLE (PAROLA, CODART, PAROLE, DESCART) VALUES (:w, :CODART, :words, :DESCART);
    IF (NOT EXISTS (SELECT 1 FROM FART2_VOCABOLI WHERE PAROLA = :w)) THEN
      INSERT INTO FART2_VOCABOLI (PAROLA) VALUES (:w);
  END
END^
SET TERM ; ^

-- The word index of every article written again (after a bulk load, or for a database that had
-- articles before the index existed), and its words counted again from it: the totals of
-- FART2_PAROLE_CONTE in place of the changes, which the index's trigger does not write meanwhile
-- (a context of the transaction, which a save reads at no cost, and a row of
-- FART2_PAROLE_RICOSTRUZIONE, undone with the rest should the rebuild fail). The counts
-- are those of the index as this transaction sees it: exact while nobody else writes articles,
-- or in a snapshot transaction, where a row another workstation changed since is a conflict.
SET TERM ^ ;
CREATE OR ALTER PROCEDURE FART2_PAROLE_RICOSTRUISCI
AS
  DECLARE c CHAR(26);
  DECLARE d CHAR(80);
  DECLARE k INTEGER;
BEGIN
  INSERT INTO FART2_PAROLE_RICOSTRUZIONE (IN_CORSO) VALUES (1);
  k = RDB$SET_CONTEXT('USER_TRANSACTION', 'FART2_PAROLE_RICOSTRUZIONE', '1');
  DELETE FROM FART2_PAROLE;
  FOR SELECT CODART, DESCART FROM FART2 INTO :c, :d DO
    EXECUTE PROCEDURE FART2_PAROLE_SCRIVI(:c, :d);
  DELETE FROM FART2_PAROLE_RICOSTRUZIONE;
  k = RDB$SET_CONTEXT('USER_TRANSACTION', 'FART2_PAROLE_RICOSTRUZIONE', NULL);
  DELETE FROM FART2_PAROLE_VARIAZIONI;
  DELETE FROM FART2_PAROLE_CONTE;
  INSERT INTO FART2_PAROLE_CONTE (PAROLA, RIGHE)
    SELECT PAROLA, COUNT(*) FROM FART2_PAROLE GROUP BY PAROLA PLAN (FART2_PAROLE NATURAL);
  INSERT INTO FART2_PAROLE_CONTE (PAROLA, RIGHE)
    SELECT ' ' || SUBSTRING(PAROLA FROM 1 FOR 2), COUNT(*) FROM FART2_PAROLE WHERE CHAR_LENGTH(PAROLA) >= 2
    GROUP BY 1 PLAN (FART2_PAROLE NATURAL);
END^
SET TERM ; ^
