#!/usr/bin/env bash
# Installs the Debian packages the project needs: `install-deps.sh run` what builds and runs the
# game (scripts/deps/run.txt), `install-deps.sh test` (the default) that and what the tests, the
# checks and the packages need (scripts/deps/test.txt). Safe to run again: it only calls apt-get
# when something is missing. When another apt holds its lock (unattended upgrades on a fresh
# machine), it waits for it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

set_name=${1:-test}
case "$set_name" in
  run) lists=("$here/deps/run.txt") ;;
  test) lists=("$here/deps/run.txt" "$here/deps/test.txt") ;;
  *)
    echo "install-deps: usage: install-deps.sh [run|test]" >&2
    exit 2
    ;;
esac

packages=()
for list in "${lists[@]}"; do
  while read -r line; do
    line=${line%%#*}
    line=${line//[[:space:]]/}
    [ -n "$line" ] && packages+=("$line")
  done < "$list"
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "install-deps: apt-get not found; install these packages by hand: ${missing[*]}" >&2
  exit 1
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    sudo_cmd=(sudo)
  else
    echo "install-deps: not root and sudo not found; install these packages as root: ${missing[*]}" >&2
    exit 1
  fi
fi

# How long to wait for another apt or dpkg to let go of its lock, in seconds.
lock_wait=${APT_LOCK_WAIT:-900}
apt=("${sudo_cmd[@]}" apt-get -o "DPkg::Lock::Timeout=$lock_wait")

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# The package lists have a lock of their own: an update that finds it held is tried again.
for attempt in $(seq 0 $((lock_wait / 10))); do
  if output=$("${apt[@]}" update -qq 2>&1); then
    break
  fi
  if ! grep -qi "lock" <<<"$output" || [ "$attempt" -eq $((lock_wait / 10)) ]; then
    echo "$output" >&2
    echo "install-deps: apt-get update failed" >&2
    exit 1
  fi
  echo "install-deps: another apt holds the package lists; waiting" >&2
  sleep 10
done
"${apt[@]}" install -y -qq --no-install-recommends "${missing[@]}"
