#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, then the browser tests' npm packages
# (web/package-lock.json). Safe to run again: it only calls apt-get or npm when something is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libsdl2-image-dev fonts-dejavu-core
  libbox2d-dev nlohmann-json3-dev rapidjson-dev libcurl4-openssl-dev libssl-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev libsqlite3-dev
  clang libclang-rt-dev
  libfontconfig-dev libmd-dev
  # The browser build: Debian's emscripten, and dpkg-source to unpack the libraries' Debian sources
  # (web/build-libs.sh); its tests drive Debian's chromium.
  emscripten dpkg-dev chromium
  # Packaging and the install tests: dpkg-shlibdeps needs file; the tests validate the desktop
  # entry and the metainfo and render the man page.
  file desktop-file-utils appstream man-db
  # The example bots of tools/bots and their test.
  python3
  # An X server of its own for the test that plays in a real window.
  xvfb
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

# The tests drive chromium through puppeteer-core, installed with npm from the lock file. Node.js
# comes with emscripten; npm is Debian's package where Node.js did not bring its own.
command -v npm >/dev/null 2>&1 || missing+=(npm)

install_npm_packages() {
  # npm ci leaves its own copy of the lock file; a newer lock file means something changed.
  if [ ! -f web/node_modules/.package-lock.json ] || [ web/package-lock.json -nt web/node_modules/.package-lock.json ]; then
    echo "install-deps: installing the browser tests' npm packages (web/package-lock.json)"
    (cd web && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  install_npm_packages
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

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_npm_packages
