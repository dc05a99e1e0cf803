#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then
# configures and builds Orisande.
#   scripts/setup.sh [--sanitize] [--werror] [--tests | --program]
#     --sanitize  build with the sanitizers into build-sanitize/ (else build/)
#     --werror    treat warnings as errors (continuous integration does)
#     --tests     also install the packages only the tests use (scripts/test.sh)
#     --program   build only the program and its sample books (scripts/run.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

# What the program needs to be built and to run.
packages=(build-essential cmake pkg-config qt6-base-dev libsqlite3-dev mdbtools-dev
          fonts-liberation2 fonts-dejavu-core)
# What only the tests use: mdb-export checks the Jet fixtures, pdftotext and
# pdffonts read printed pages, the validators check the installed desktop
# entry and metainfo, clang-format the layout of the code, Xvfb serves tests
# on a real X server, lintian and man check the Debian package and its manual
# page, and the AT-SPI packages let a test read the program as a screen reader
# does (under a private session bus).
test_packages=(mdbtools poppler-utils desktop-file-utils appstream clang-format xvfb
               lintian man-db at-spi2-core python3-pyatspi dbus-x11)

build_dir=build
cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=()
werror=OFF
for argument in "$@"; do
  case "$argument" in
    --sanitize)
      build_dir=build-sanitize
      cmake_args=(-DCMAKE_BUILD_TYPE=Debug -DORISANDE_SANITIZE=ON) ;;
    --werror) werror=ON ;;
    --tests) packages+=("${test_packages[@]}") ;;
    --program) targets=(--target orisande sample_book installed_sample_book compressed_documents) ;;
    *) echo "usage: scripts/setup.sh [--sanitize] [--werror] [--tests | --program]" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

cmake -S . -B "$build_dir" "${cmake_args[@]}" -DORISANDE_WERROR="$werror" >/dev/null
cmake --build "$build_dir" --parallel "$(nproc)" "${targets[@]}"
