#!/usr/bin/env bash
# Starts and stops a Firebird server (Debian's firebird3.0-server, never run as a service) for
# the tests and benchmarks where several workstations meet.
#
#   scripts/firebird-server.sh start   starts it (or finds it running), waits until it accepts
#                                      connections and prints, shell-quoted for eval:
#                                        QUARVO_TEST_SERVER=localhost/<port>
#                                        QUARVO_TEST_SERVER_DIR=<folder the server writes in>
#                                        QUARVO_TEST_SERVER_PASSWORD=<SYSDBA's password>
#   scripts/firebird-server.sh stop    stops it by its process id and removes its databases.
#
# QUARVO_FB_PORT (default 3051) and QUARVO_FB_DIR (default /var/tmp/quarvo-firebird) change the
# port and the state folder (scripts/test.sh gives each checkout its own). Each server has its
# own configuration folder, lock folder and copy of the security database in its state folder: a
# Firebird server holds its security database alone, so two servers sharing the system's one
# would refuse each other's logins. Needs root or sudo.
set -euo pipefail

PORT="${QUARVO_FB_PORT:-3051}"
STATE="${QUARVO_FB_DIR:-/var/tmp/quarvo-firebird}"
PIDFILE="$STATE/server.pid"
DBDIR="$STATE/db"
PASSFILE=/etc/firebird/3.0/SYSDBA.password
SERVER=/usr/sbin/firebird
FBROOT="$(ls -d /usr/lib/*/firebird/3.0 2>/dev/null | head -n 1)"
SECDB=/var/lib/firebird/3.0/system/security3.fdb
ROOT="$STATE/root"

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

running_pid() {
  local pid
  pid="$($SUDO cat "$PIDFILE" 2>/dev/null || true)"
  if [ -n "$pid" ] && $SUDO kill -0 "$pid" 2>/dev/null; then echo "$pid"; fi
}

accepts() { (exec 3<>"/dev/tcp/127.0.0.1/$PORT") 2>/dev/null; }

print_env() {
  local password
  password="$($SUDO sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' "$PASSFILE")"
  printf 'QUARVO_TEST_SERVER=%q\n' "localhost/$PORT"
  printf 'QUARVO_TEST_SERVER_DIR=%q\n' "$DBDIR"
  printf 'QUARVO_TEST_SERVER_PASSWORD=%q\n' "$password"
}

# The server's root folder: the installed one's messages, plugins and character sets, with a
# configuration naming this state folder's security database (a copy of the system's, so SYSDBA's
# password stays the installed one).
private_root() {
  local f
  $SUDO rm -rf "$ROOT"
  $SUDO install -d -o firebird -g firebird -m 0775 "$ROOT"
  for f in UDF firebird.msg include intl lib plugins plugins.conf fbtrace.conf; do
    $SUDO ln -s "$FBROOT/$f" "$ROOT/$f"
  done
  if ! $SUDO test -f "$STATE/security3.fdb"; then
    $SUDO install -o firebird -g firebird -m 0660 "$SECDB" "$STATE/security3.fdb"
  fi
  {
    cat /etc/firebird/3.0/firebird.conf
    printf '\nSecurityDatabase = %s\n' "$STATE/security3.fdb"
  } | $SUDO tee "$ROOT/firebird.conf" >/dev/null
  printf 'security.db = %s\n{\n\tRemoteAccess = false\n}\n' "$STATE/security3.fdb" |
    $SUDO tee "$ROOT/databases.conf" >/dev/null
}

start() {
  if [ ! -x "$SERVER" ] || ! $SUDO test -r "$PASSFILE"; then
    echo "firebird-server: firebird3.0-server is not installed (scripts/install.sh)" >&2
    exit 1
  fi
  if [ -n "$(running_pid)" ]; then
    print_env
    return
  fi
  if accepts; then
    echo "firebird-server: port $PORT is taken by another program (set QUARVO_FB_PORT)" >&2
    exit 1
  fi
  # The server runs as the firebird user: its lock folder and the databases' folder are its own.
  $SUDO install -d -o firebird -g firebird -m 0770 /run/firebird3.0
  $SUDO install -d -o firebird -g firebird -m 0775 "$STATE" "$DBDIR"
  $SUDO rm -f "$PIDFILE"
  private_root
  # The shell writes its own id and becomes the server: that id is the server's.
  # Its lock files are its own too: a server stopped on purpose could otherwise hold a lock
  # another server waits for.
  $SUDO install -d -o firebird -g firebird -m 0770 "$STATE/lock"
  $SUDO env FIREBIRD_LOCK="$STATE/lock" FIREBIRD="$ROOT" su -s /bin/sh firebird -c \
    "echo \$\$ > '$PIDFILE'; exec $SERVER -p $PORT" </dev/null >"$STATE/server.log" 2>&1 &
  for _ in $(seq 1 150); do
    if accepts; then
      print_env
      return
    fi
    sleep 0.1
  done
  echo "firebird-server: the server did not start; see $STATE/server.log" >&2
  stop >/dev/null 2>&1 || true
  exit 1
}

stop() {
  local pid
  pid="$(running_pid)"
  if [ -n "$pid" ]; then
    # su, the server's parent, stops itself when its child is stopped (a test stops the server
    # on purpose): both are continued, so that the server ends on the signal and su with it.
    local parent
    parent="$($SUDO ps -o ppid= -p "$pid" 2>/dev/null | tr -d ' ' || true)"
    $SUDO kill -CONT "$pid" 2>/dev/null || true
    if [ -n "$parent" ] && [ "$parent" != 1 ]; then $SUDO kill -CONT "$parent" 2>/dev/null || true; fi
    $SUDO kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      $SUDO kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if $SUDO kill -0 "$pid" 2>/dev/null; then $SUDO kill -9 "$pid" 2>/dev/null || true; fi
  fi
  $SUDO rm -f "$PIDFILE"
  if [ -d "$DBDIR" ]; then $SUDO find "$DBDIR" -mindepth 1 -delete; fi
}

case "${1:-}" in
start) start ;;
stop) stop ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
