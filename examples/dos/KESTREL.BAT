@ECHO OFF
REM KESTREL.BAT: Kestrel for a node that runs in a DOS emulator. The node's
REM batch file calls it where it would call KESTREL.EXE, from the node
REM directory, with the same switches:  CALL C:\KESTREL.BAT /T /N1
REM It leaves the switches in KESTREL.REQ for "kestrel --serve" on the host,
REM waits until the server has removed KESTREL.REQ, and shows the run's
REM KESTREL.OUT. KESTREL.ERR is left when the run failed, for the node's
REM batch file to test:  IF EXIST KESTREL.ERR GOTO KSTFAIL
REM
REM How long to wait for the server: one dot for each 10 seconds.
SET KSTLIMIT=......
REM
REM DOSBox keeps a cache of the directory: its RESCAN shows it the host's
REM changes. Elsewhere (DOSBox-X, dosemu2, MS-DOS on a network share) the
REM directory is read anew and RESCAN is not needed.
SET KSTSCAN=
IF EXIST Z:\RESCAN.COM SET KSTSCAN=Z:\RESCAN.COM
IF NOT "%KSTSCAN%"=="" %KSTSCAN% >NUL
IF EXIST KESTREL.ERR DEL KESTREL.ERR
IF EXIST KESTREL.OUT DEL KESTREL.OUT
IF EXIST KESTREL.REQ DEL KESTREL.REQ
REM The request is written under another name and renamed, so that the
REM server never reads half of it.
ECHO.%1 %2 %3 %4 %5 %6 %7 %8 %9 >KESTREL.RQT
REN KESTREL.RQT KESTREL.REQ
REM KSTWAIT.COM is two bytes, HLT and RET: it waits for the next timer
REM tick, at most 55 ms, without keeping the processor busy.
ECHO ôÃ>KSTWAIT.COM
SET KSTTICK=
SET KSTSEC=
SET KSTTEN=
:KSTLOOP
IF NOT "%KSTSCAN%"=="" %KSTSCAN% >NUL
IF NOT EXIST KESTREL.REQ GOTO KSTDONE
KSTWAIT
SET KSTTICK=%KSTTICK%.
IF NOT "%KSTTICK%"==".................." GOTO KSTLOOP
SET KSTTICK=
SET KSTSEC=%KSTSEC%.
IF NOT "%KSTSEC%"==".........." GOTO KSTLOOP
SET KSTSEC=
SET KSTTEN=%KSTTEN%.
IF NOT "%KSTTEN%"=="%KSTLIMIT%" GOTO KSTLOOP
REM No answer: the request is taken back, so that no server runs it later,
REM and the failure is left where the node's batch file looks for it.
IF EXIST KESTREL.REQ DEL KESTREL.REQ
ECHO Kestrel: no answer from kestrel --serve in time; is it running on the host?>KESTREL.ERR
ECHO Kestrel: no answer from kestrel --serve in time; is it running on the host?
GOTO KSTEND
:KSTDONE
IF EXIST KESTREL.OUT TYPE KESTREL.OUT
:KSTEND
SET KSTLIMIT=
SET KSTSCAN=
SET KSTTICK=
SET KSTSEC=
SET KSTTEN=
