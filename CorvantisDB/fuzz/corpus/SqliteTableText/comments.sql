CREATE TABLE [a(b] ( -- the key, (first)
  x int default ')', /* a, b */ `y` text, check (x > 0))