@ECHO OFF
REM Kestrel while the caller is on line: stores the caller's snapshot
REM (from the node's EXITINFO.BBS) before the caller is let in.
REM Call it from the node's batch file with the node number:
REM   CALL C:\BBS\KST\DURING.BAT 1
IF "%1"=="" GOTO usage
C:
CD \BBS\NODE%1
REM Standard input is NUL, so that a fatal error never waits for a key.
C:\BBS\KST\KESTREL.EXE /T /N%1 <NUL
IF ERRORLEVEL 1 ECHO Kestrel ended with an error on node %1.
GOTO end
:usage
ECHO Usage: DURING node
:end
