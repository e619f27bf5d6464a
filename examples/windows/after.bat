@ECHO OFF
REM Kestrel after the call: counts the call and its messages, logs it,
REM rewrites the graphs and today's callers lists and passes the caller
REM on to FrontDoor. Call it from the node's batch file with the node
REM number once the caller has gone:
REM   CALL C:\BBS\KST\AFTER.BAT 1
IF "%1"=="" GOTO usage
C:
CD \BBS\NODE%1
REM Standard input is NUL, so that a fatal error never waits for a key.
C:\BBS\KST\KESTREL.EXE /N%1 /L /CT /F <NUL
IF ERRORLEVEL 1 ECHO Kestrel ended with an error on node %1.
GOTO end
:usage
ECHO Usage: AFTER node
:end
