; Sample node: the sysop at the console, no modem. ruxsetup's Configure
; Nodes writes your names, the BBS type and the caller's line here.
BBSTYPE LOCAL
STATUS ON
MAXTIME 60
