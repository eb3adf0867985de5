; Demo node: the sysop at the console, no modem.
BBSTYPE LOCAL
SYSOPFIRST Demo
SYSOPLAST Sysop
BBSNAME The Demo Board
STATUS ON
MAXTIME 60
