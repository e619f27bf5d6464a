@ECHO OFF
REM Kestrel's nightly event, just after midnight and before the first call
REM of the day: yesterday's callers lists from LASTCALL.BBS while it still
REM holds yesterday's callers, and the graphs with the new date range.
REM One node runs it: from the mailer's event, or from the Task Scheduler:
REM   schtasks /Create /TN Kestrel /SC DAILY /ST 00:01 /TR C:\BBS\KST\NIGHTLY.BAT
C:
CD \BBS\NODE1
REM Standard input is NUL, so that a fatal error never waits for a key.
C:\BBS\KST\KESTREL.EXE /B /CY <NUL
IF ERRORLEVEL 1 ECHO Kestrel ended with an error in the nightly event.
