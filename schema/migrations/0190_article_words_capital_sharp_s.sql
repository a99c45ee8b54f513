-- The capital sharp s (ẞ) is indexed as the words box folds it, as its small letter: SS (UPPER
-- leaves it as it is). 0191 writes again the words of the articles that hold it.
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
