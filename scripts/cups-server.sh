#!/usr/bin/env bash
# Starts and stops a CUPS print spooler (Debian's cups-daemon, never run as a service) for the
# tests of the text prints that go to a print queue.
#
#   scripts/cups-server.sh start   starts it (or finds it running), waits until it answers and
#                                  prints, shell-quoted for eval:
#                                    CUPS_SERVER=<its local socket>
#   scripts/cups-server.sh stop    stops it by its process id and removes its state folder.
#
# The spooler has its own configuration, queues, spool and logs in QUARVO_CUPS_DIR (default
# /var/tmp/quarvo-cups) and listens only on a local socket there: nothing of the machine's own
# printing is read or changed, and two checkouts each run their own. Any client (lp, lpstat,
# lpadmin) given CUPS_SERVER talks to it. Needs root or sudo.
set -euo pipefail

STATE="${QUARVO_CUPS_DIR:-/var/tmp/quarvo-cups}"
PIDFILE="$STATE/cupsd.pid"
SOCKET="$STATE/cups.sock"
SERVER=/usr/sbin/cupsd

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

running_pid() {
  local pid
  pid="$($SUDO cat "$PIDFILE" 2>/dev/null || true)"
  if [ -n "$pid" ] && $SUDO kill -0 "$pid" 2>/dev/null; then echo "$pid"; fi
}

answers() { CUPS_SERVER="$SOCKET" lpstat -r 2>/dev/null | grep -q 'is running'; }

print_env() { printf 'CUPS_SERVER=%q\n' "$SOCKET"; }

configure() {
  $SUDO rm -rf "$STATE"
  $SUDO install -d -m 0755 "$STATE" "$STATE/etc" "$STATE/log" "$STATE/cache" "$STATE/state" "$STATE/tmp"
  $SUDO install -d -m 0710 "$STATE/spool"
  # file: device URIs are allowed so that a test queue can print into a file or /dev/null.
  $SUDO tee "$STATE/etc/cups-files.conf" >/dev/null <<EOF
ServerRoot $STATE/etc
RequestRoot $STATE/spool
CacheDir $STATE/cache
StateDir $STATE/state
TempDir $STATE/tmp
AccessLog $STATE/log/access_log
ErrorLog $STATE/log/error_log
PageLog $STATE/log/page_log
User lp
Group lp
SystemGroup root
FileDevice Yes
EOF
  # Only the local socket, no browsing, no web interface; everyone on this machine may manage
  # the queues (the tests stop and start them as an administrator does).
  $SUDO tee "$STATE/etc/cupsd.conf" >/dev/null <<EOF
Listen $SOCKET
Browsing No
WebInterface No
DefaultAuthType None
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
}

start() {
  if [ ! -x "$SERVER" ] || ! command -v lpstat >/dev/null; then
    echo "cups-server: cups-daemon or cups-client is not installed (scripts/install.sh)" >&2
    exit 1
  fi
  if [ -n "$(running_pid)" ] && answers; then
    print_env
    return
  fi
  stop >/dev/null 2>&1 || true
  configure
  # The shell writes its own id and becomes the spooler (-f: in the foreground, so that id is
  # the spooler's).
  $SUDO sh -c "echo \$\$ > '$PIDFILE'; exec $SERVER -f -c '$STATE/etc/cupsd.conf' -s '$STATE/etc/cups-files.conf'" \
    </dev/null >"$STATE/log/cupsd.out" 2>&1 &
  for _ in $(seq 1 150); do
    if answers; then
      print_env
      return
    fi
    sleep 0.1
  done
  echo "cups-server: the spooler did not start; see $STATE/log" >&2
  stop >/dev/null 2>&1 || true
  exit 1
}

stop() {
  local pid
  pid="$(running_pid)"
  if [ -n "$pid" ]; then
    $SUDO kill -CONT "$pid" 2>/dev/null || true
    $SUDO kill "$pid" 2>/dev/null || true
    for _ in $(seq 1 100); do
      $SUDO kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if $SUDO kill -0 "$pid" 2>/dev/null; then $SUDO kill -9 "$pid" 2>/dev/null || true; fi
  fi
  $SUDO rm -rf "$STATE"
}

case "${1:-}" in
start) start ;;
stop) stop ;;
*)
  echo "usage: $0 start|stop" >&2
  exit 2
  ;;
esac
