#!/usr/bin/env bash
# Installs what a build of Velto needs from Debian's packages; quick when all is there.
set -euo pipefail
PKGS=(build-essential cmake ninja-build pkg-config
      qt6-base-dev qt6-base-dev-tools libgl1-mesa-dev
      libzip-dev libhunspell-dev hunspell-de-de fonts-liberation2
      libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev
      xvfb xauth poppler-utils ccache qt6-translations-l10n
      fonts-dejavu-core) # a face with characters Liberation lacks, for the PDF fallback tests
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
