#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

The seeds are kept in the repository; rerun this after changing a layout:
    python3 fuzz/make_seeds.py
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
SEP = b"~|~"


def put(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def lp(text, width):
    """A length-prefixed string of `width` characters."""
    return bytes([len(text)]) + text.ljust(width, b" ")[:width]


def lastcall(name, handle, city, baud, times, logon, logoff, attribute=0, line=1):
    rec = bytes([line]) + lp(name, 35) + lp(handle, 35) + lp(city, 25)
    rec += struct.pack("<Hi", baud, times) + lp(logon, 5) + lp(logoff, 5)
    rec += bytes([attribute])
    assert len(rec) == 118
    return rec


def user(name, msgs, attribute2=0):
    rec = bytearray(1016)
    rec[0] = len(name)
    rec[1:36] = name.ljust(35, b" ")
    rec[435] = attribute2
    rec[448:450] = struct.pack("<h", msgs)
    return bytes(rec)


def exitinfo(user_record, msgs):
    rec = bytearray(2407)
    rec[689:691] = struct.pack("<h", msgs)
    rec[1299:1301] = struct.pack("<h", user_record)
    return bytes(rec)


def day(number, messages, calls):
    return struct.pack("<ihh", number, messages, calls)


# 2450484 is 4 February 1997.
TODAY = 2450484
HISTORY = b"".join(day(TODAY - 1 - i, (i * 7) % 30, (i * 3) % 25) for i in range(45))
USERS = user(b"Sysop", 10, 8) + user(b"Night Owl", 143) + user(b"Lone Heron", 5)
CALLERS = b"".join([
    lastcall(b"Night Owl", b"Owl", b"Springfield", 28800, 140, b"08:10", b"08:41"),
    lastcall(b"Sysop", b"Sys", b"Home", 0, 2000, b"09:00", b"09:02", attribute=1),
    lastcall(b"Lone Heron", b"Heron", b"Marshfield", 14400, 1, b"23:50", b"00:10"),
])
INBOUND = bytes(102)
LASTFD = bytes(range(224))
LOG_HEADER = (
    b"   Date\xbf    Time\xbf         Name\xbf            Posted\xbf Temp\xbf User\xbf Post\xbf Call\xbf\r\n"
    b"       \xb3        \xb3             \xb3                  \xb3     \xb3     \xb3     \xb3     \xb3\r\n")
FULL_CFG = b"\r\n".join([
    b"; the demo board",
    b"USERS .",
    b"RAPATH .",
    b"ANSCALL calls.ans",
    b"ANSMESS mess.ans",
    b"ASCCALL calls.asc",
    b"ASCMESS mess.asc",
    b"CALLGOAL 10",
    b"MESSGOAL=25",
    b"FRODOLOG frodo.log",
    b"FRODOPATH .",
    b"TEXTFILES .",
    b"BOARDNAME The Night Owl BBS",
    b"CALLERS 3",
    b"CALLHANDLES N",
    b"SHOWSYSOP N",
    b"FDHIS Y",
    b"FDLOG Y",
    b"FDLAST Y",
    b"GRAPH 12,1",
    b"BORDER 9,0",
    b"NUMBER 14,0",
    b"GOAL 10,0",
]) + b"\r\n"


def run_seed(tail, cfg, tmp=b"", dat=b"", exitinfo_=b"", users=USERS,
             lastcall_=CALLERS, inbound=INBOUND, lastfd=LASTFD, log=b"",
             frodolog=b"", clock=b"02-04-1997 09:05:00"):
    return SEP.join([tail, cfg, tmp, dat, exitinfo_, users, lastcall_, inbound,
                     lastfd, log, frodolog, clock])


def main():
    c = os.path.join(HERE, "corpus")
    put(f"{c}/config/full.cfg", FULL_CFG)
    put(f"{c}/config/lf_only.cfg", FULL_CFG.replace(b"\r\n", b"\n"))
    put(f"{c}/config/odd_values.cfg",
        b"users   C:\\RA\\MSGBASE\\  \r\nRAPATH  C:\\RA\r\nCALLGOAL = 25\r\n"
        b"CALLERS 13\r\nFDHIS  Y\r\nSHOWSYSOP n\r\nGRAPH 12 , 1\r\nBORDER ,4\r\n"
        b"USERSPATH x\r\nUSERS \r\n\x1ajunk after ctrl-z")
    put(f"{c}/config/bad_colour.cfg", b"GRAPH 12\r\n")
    put(f"{c}/config/key_only.cfg", b"RAPATH")

    for i, text in enumerate([b"25", b"2 5", b"2A", b"12.5", b"&H10", b"&O17",
                              b"1E2", b"-1.5D-3", b"=5", b"", b"\t+7 . 25",
                              b"99999999999999999999", b"1E39", b"&HFFFFFFFF"]):
        put(f"{c}/numeric/{i:02d}", text)

    log_template = (b"\\      \\ \\       \\--> \\                       \\ "
                    b"## ##### ##### ##### #####")
    put(f"{c}/format/log_line", b"\xff".join([
        log_template, b"12/5/94", b"08:41:17", b"Night Owl", b"#3", b"#140",
        b"#143", b"#15", b"#10"]))
    put(f"{c}/format/overflow", b"\\  \\ ## #\xffKestrel\xff#5\xff#123")
    put(f"{c}/format/frodo_log", b"\xff".join([
        b"+ \\      \\  \xc0\xc4User:\\                         \\ from "
        b"\\                  \\", b" 9:05:12", b"Night Owl", b"Springfield"]))
    put(f"{c}/format/no_fields", b"plain text\xffitem")

    tmp_filled = struct.pack("<hh", 1, 140) + bytes(4)
    put(f"{c}/run/process_new_day", run_seed(b"/L", FULL_CFG, tmp=tmp_filled,
                                             dat=HISTORY))
    put(f"{c}/run/process_same_day", run_seed(
        b"/N1 /L", FULL_CFG, tmp=tmp_filled,
        dat=day(TODAY, 4, 3) + HISTORY[:-8], log=LOG_HEADER))
    put(f"{c}/run/first_run", run_seed(b"/L", FULL_CFG, tmp=tmp_filled))
    put(f"{c}/run/no_snapshot_file", run_seed(b"", FULL_CFG, users=USERS))
    put(f"{c}/run/snapshot_node3", run_seed(
        b"/T /N3", FULL_CFG, exitinfo_=exitinfo(2, 5)))
    put(f"{c}/run/frontdoor_and_lists", run_seed(
        b"/B /NOBULL /F /CT /CY", FULL_CFG, inbound=INBOUND * 2,
        frodolog=b"old line\r\n\x1a"))
    put(f"{c}/run/graphs_only", run_seed(b"/B", FULL_CFG, dat=HISTORY))
    put(f"{c}/run/everything", run_seed(b"/N2 /L /F /CT /CY", FULL_CFG,
                                        tmp=bytes(8) + tmp_filled, dat=HISTORY,
                                        clock=b"12-31-1999 23:59:59"))
    put(f"{c}/run/no_users_line", run_seed(b"/F /CT", b"RAPATH .\r\nFDHIS Y\r\n"))
    put(f"{c}/run/no_config", b"/L")

    put(f"{c}/lastcall/three_callers", b"\x00" + CALLERS)
    put(f"{c}/lastcall/hidden_handles_yesterday", b"\x07" + CALLERS)
    put(f"{c}/lastcall/partial_record", b"\x01" + CALLERS[:-50])
    put(f"{c}/lastcall/times_zero_first",
        b"\x00" + lastcall(b"Gone", b"", b"", 0, 0, b"00:00", b"00:00") + CALLERS)
    put(f"{c}/lastcall/control_bytes", b"\x00" + lastcall(
        b"\x1b[2J\r\nEvil\x1a", b"\x1b[5m", b"\nCity", 57600, 1, b"ab:cd", b"\x00\x00:99"))
    many = b"".join(lastcall(b"Caller %d" % i, b"C%d" % i, b"Town", 2400 * (i % 12),
                             i % 13 + 1, b"%02d:%02d" % (i % 24, i % 60),
                             b"%02d:%02d" % ((i + 1) % 24, i % 60), attribute=i % 3)
                    for i in range(205))
    put(f"{c}/lastcall/many", b"\x03" + many)

    # Inputs that once broke a target's checks, kept as regressions.
    r = os.path.join(HERE, "regressions")
    put(f"{r}/lastcall/half_record_has_no_last_caller", b"\x00" + CALLERS[:59])
    put(f"{r}/lastcall/times_that_are_no_times",
        b"\x00" + lastcall(b"Odd", b"", b"", 0, 3, b"99:99", b"-9:-9"))
    put(f"{r}/lastcall/control_bytes_in_logon",
        b"\x02" + lastcall(b"Odd", b"Odd", b"", 0, 3, b"\n\x1b:\x1a\r", b"\r\n:\x1b["))

    def graph_seed(calls_goal, mess_goal, date, colours, dat):
        return SEP.join([calls_goal, mess_goal, date] + colours + [dat])
    colours = [b"12,1", b"9,0", b"14,0", b"10,0"]
    put(f"{c}/graph/history", graph_seed(b"10", b"25", b"02-04-1997", colours, HISTORY))
    put(f"{c}/graph/empty", graph_seed(b"0", b"0", b"01-01-2000", colours, b""))
    put(f"{c}/graph/big_counts", graph_seed(
        b"1000", b"12.5", b"03-07-1996", [b"31,7", b"-1,99", b"8.5,0", b",4"],
        b"".join(day(TODAY - i, 32767 - i, 300 * i) for i in range(45))))
    put(f"{c}/graph/negative", graph_seed(
        b"-5", b"1E39", b"12-31-2099", colours,
        b"".join(day(TODAY - i, -i, -32768) for i in range(40)) + b"\x01\x02"))

    # The web pages: board name, ANSI bulletin, plain bulletin, callers.
    put(f"{c}/web/hostile_list", SEP.join([
        b"The Night Owl BBS",
        b"\x1b[2J\x1b[25C\x1b[0;1;47m\xdd \x1b[0;34;47mToday's Callers to: "
        b"\x1b[30mOwl \x1b[1m\xde\x1b[0m\r\n  \r\n"
        b"     \x1b[1;37;40m\xdc\xdc\xdc\x1b[0;37;40m\xdc\r\n",
        b"Today's Callers to: Owl\r\n  \r\n",
        b"<script>alert(1)</script>", b'"},{"x":"', b"Bell\x07\x00&"]))
    put(f"{c}/web/graph_page", SEP.join([
        b'<b>Owl</b> & "Co"',
        b"\x1b[2J\x1b[0;1;37m   Kestrel  \x1b[1;33m   Calls-Per-Day for 1-1 through 02-05"
        b"\x1b[0;1;30;40m       Kestrel Bar Grapher\r\n"
        b"\x1b[0;1;37;40m 10\x1b[0;1;1;34;40m\xb3\x1b[0;1;1;31;40m--{Goal: 10}--\xdb\xdd\r\n"
        b"\x1b[0;1;1;34;40m   \xc0\xc4\xc4",
        b"   Kestrel        Calls-Per-Day for\r\n 10\xb3--{Goal: 10}--\xdb\xdd"]))
    put(f"{c}/web/odd_sequences", SEP.join([
        b"\x1b[5\x1b[;;;m\x1b[999999999C\x1b[2\x1b[?J\xff\x00\x01\x1f\x7f",
        b"\r\r\n\n\r"]))


if __name__ == "__main__":
    main()
