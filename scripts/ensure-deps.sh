#!/usr/bin/env bash
# The Debian packages of deps/debian-packages.txt.
#
#   scripts/ensure-deps.sh check     every build: names what is missing in one apt-get
#                                    install line and fails; never changes the machine
#   scripts/ensure-deps.sh install   make deps (and make run, make test): as root installs
#                                    what is missing; otherwise the same as check
#
# A package counts as there once its files are unpacked: one that dpkg has not finished
# configuring ("half-configured", "triggers-pending", "triggers-awaited", "unpacked", as
# while another installation runs or after one was cut off) is named, not reinstalled.
set -euo pipefail
mode=${1:-check}
case $mode in check | install) ;; *) echo "usage: $0 check|install" >&2; exit 2 ;; esac
here=$(cd "$(dirname "$0")/.." && pwd)
list="$here/deps/debian-packages.txt"
mapfile -t wanted < <(sed -e 's/#.*//' -e 's/[[:space:]]*$//' "$list" | awk 'NF {print $1}')

# One dpkg-query for all: "name status" per installed architecture; nothing for a package
# dpkg has never heard of.
declare -A state=()
while read -r pkg status; do
  [[ -n "$pkg" ]] && state[$pkg]=$status
done < <(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${wanted[@]}" 2>/dev/null || true)

missing=()
unfinished=()
for pkg in "${wanted[@]}"; do
  case ${state[$pkg]:-} in
    installed) ;;
    half-configured | triggers-pending | triggers-awaited | unpacked) unfinished+=("$pkg (${state[$pkg]})") ;;
    *) missing+=("$pkg") ;;
  esac
done
if [[ $mode == install && ${#unfinished[@]} -gt 0 ]]; then
  echo "Not yet configured by dpkg, used as they are: ${unfinished[*]}" >&2
fi
[[ ${#missing[@]} -eq 0 ]] && exit 0

install_line="apt-get install --no-install-recommends ${missing[*]}"
if [[ $mode == check || $(id -u) -ne 0 ]]; then
  echo "Missing Debian packages. Install them with:" >&2
  if [[ $(id -u) -eq 0 ]]; then
    echo "  $install_line" >&2
    echo "(or run 'make deps', which does it)" >&2
  else
    echo "  sudo $install_line" >&2
  fi
  exit 1
fi

# Whether a process holds dpkg's lock (a POSIX lock on one of its lock files, as
# /proc/locks lists them by inode).
dpkg_lock_held() {
  local f inode
  for f in /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock; do
    inode=$(stat -c %i "$f" 2>/dev/null) || continue
    grep -q ":$inode " /proc/locks && return 0
  done
  return 1
}

# As root: install them. Another installation holding the dpkg lock is waited for (apt's
# own lock timeout); if it still holds it, say so rather than fail with apt's message only.
echo "Installing missing Debian packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
lock_wait_s=300
apt_options=(-o "DPkg::Lock::Timeout=$lock_wait_s")
apt-get "${apt_options[@]}" update -qq || echo "apt-get update failed; installing from the package lists there are" >&2
if ! apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"; then
  echo >&2
  if dpkg_lock_held; then
    echo "Another package installation still holds the dpkg lock after ${lock_wait_s} s." >&2
    echo "When it has ended, run 'make deps' again, or: $install_line" >&2
  else
    echo "The installation failed (see apt-get's message above). When that is mended:" >&2
    echo "  $install_line" >&2
  fi
  exit 1
fi
