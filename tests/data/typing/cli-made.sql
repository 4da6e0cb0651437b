-- Builds cli-made.qad with the sqlite3 command-line tool, which cannot build the index that
-- needs the program's own collation:  sqlite3 cli-made.qad < cli-made.sql
CREATE TABLE Info (iname varchar(255) primary key, ivalue varchar(255));
CREATE TABLE AutoReplace (source varchar(255) primary key, replace_with varchar(255), can_remove int, date_added int, last_used int, usage_count int);
CREATE INDEX UsageCountIdx on AutoReplace (usage_count DESC);
CREATE INDEX LastUsedIdx on AutoReplace (last_used);
CREATE INDEX DateAddedIdx on AutoReplace (date_added);
INSERT INTO Info VALUES ('Created', '20120304');
INSERT INTO Info VALUES ('Version', '1.0');
INSERT INTO AutoReplace VALUES ('teh', 'the', 0, 20120304, 20120310, 7);
INSERT INTO AutoReplace VALUES ('Teh', 'The', 0, 20120304, 0, 0);
INSERT INTO AutoReplace VALUES ('dont', 'don\''t', 1, 20120305, 0, 0);
INSERT INTO AutoReplace VALUES ('Abt', 'about', 0, 20120306, 20120401, 2);
