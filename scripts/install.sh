#!/usr/bin/env bash
# Installs every Debian package the build, the program and the tests need. Idempotent.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache g++ lld pkg-config git clang-format
  qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev qt6-translations-l10n
  firebird-dev libfbclient2 firebird3.0-server-core firebird3.0-utils
  firebird3.0-server
  libgtest-dev libgmock-dev
  libsodium-dev libxlsxwriter-dev libzint-dev libcurl4-openssl-dev libxml2-dev libxslt1-dev libicu-dev zlib1g-dev
  libboost-dev
  tango-icon-theme imagemagick
  socat python3-aiosmtpd poppler-utils libxml2-utils zbar-tools
  xdg-utils tzdata
  libsecret-1-dev gnome-keyring dbus-daemon
  cups-daemon cups-client cups-server-common
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"

# The Firebird server is for tests and benchmarks, started by scripts/firebird-server.sh, and
# the CUPS spooler for the tests of text prints, started by scripts/cups-server.sh: their
# packages must not start them as services. A policy-rc.d that refuses (101) every
# service action stands in for the machine's own (if any) during the install.
policy=/usr/sbin/policy-rc.d
saved=""
if [ -e "$policy" ]; then
  saved="$(mktemp)"
  $SUDO cp -p "$policy" "$saved"
fi
restore_policy() {
  if [ -n "$saved" ]; then $SUDO cp -p "$saved" "$policy" && rm -f "$saved"; else $SUDO rm -f "$policy"; fi
}
trap restore_policy EXIT
printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
$SUDO chmod 755 "$policy"

$SUDO apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
