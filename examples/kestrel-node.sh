#!/bin/sh
# Kestrel's part of a call on one node of the board in /bbs: the program
# directory /bbs holds the link /bbs/kestrel and /bbs/kestrel.cfg, and node
# n's directory is /bbs/node<n>, where RemoteAccess writes that node's
# EXITINFO.BBS. Change board= below for a board elsewhere.
#
#   sh kestrel-node.sh NODE during   while the caller is on line
#   sh kestrel-node.sh NODE after    after the call
#
# A two-node board starts it four ways:
#   node 1:  sh /bbs/kestrel-node.sh 1 during   sh /bbs/kestrel-node.sh 1 after
#   node 2:  sh /bbs/kestrel-node.sh 2 during   sh /bbs/kestrel-node.sh 2 after
#
# The script changes into the node's directory itself, because Kestrel reads
# EXITINFO.BBS from the current directory; so it may be started from any
# directory. Standard input is /dev/null, so that a fatal error never waits
# for a key. The exit code is Kestrel's: 0, or 1 after a fatal error (its
# one line is on standard error).
set -eu

board=/bbs

if [ $# -ne 2 ]; then
  echo "usage: kestrel-node.sh NODE during|after" >&2
  exit 2
fi
node=$1
cd "$board/node$node"
case $2 in
  # The snapshot: the caller's USERS.BBS record and message count.
  during) exec "$board/kestrel" /T "/N$node" </dev/null ;;
  # Count and log the call, rewrite the graphs, pass the caller on to
  # FrontDoor and rewrite today's callers lists.
  after) exec "$board/kestrel" "/N$node" /L /F /CT </dev/null ;;
  *)
    echo "usage: kestrel-node.sh NODE during|after" >&2
    exit 2
    ;;
esac
