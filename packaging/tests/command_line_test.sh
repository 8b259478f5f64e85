#!/usr/bin/env bash
# The command line of every program, without a terminal: each runs in a session of its
# own (no controlling terminal) with standard input from /dev/null and its output in files.
#   --help       the German usage on standard output, nothing on standard error, exit 0
#   --version    "NAME 1.4 (Build ...)", exit 0
#   a bad option one German line on standard error, nothing on standard output, exit 2
#
#   command_line_test.sh VERSION PROGRAM...       (paths of ordalis, ordamask, ordaprint)
set -u
version=${1:?usage: command_line_test.sh VERSION PROGRAM...}
shift
work=$(mktemp -d "${TMPDIR:-/tmp}/ordalis-cli-XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Runs the program without a terminal; sets $code, $out, $err.
run() {
  setsid -w "$@" </dev/null >"$work/out" 2>"$work/err"
  code=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

# expect_usage_error PROGRAM ARG... : exit 2 and one line "NAME: ... (NAME --help zeigt den Aufruf)".
expect_usage_error() {
  local program=$1 name
  shift
  name=$(basename "$program")
  run "$program" "$@"
  [ "$code" = 2 ] || fail "$name $*: exit $code, not 2"
  [ -z "$out" ] || fail "$name $*: output on standard output: $out"
  [ "$(wc -l <"$work/err")" = 1 ] || fail "$name $*: not one line on standard error: $err"
  [[ "$err" == "$name: "*" ($name --help zeigt den Aufruf)" ]] || fail "$name $*: message '$err'"
}

for program in "$@"; do
  name=$(basename "$program")
  for help in --help -h; do
    run "$program" $help
    [ "$code" = 0 ] || fail "$name $help: exit $code"
    [[ "$out" == "Aufruf: $name"* ]] || fail "$name $help: the usage does not begin with 'Aufruf: $name': $out"
    [ -z "$err" ] || fail "$name $help: standard error: $err"
  done
  run "$program" --version
  [ "$code" = 0 ] || fail "$name --version: exit $code"
  [[ "$out" =~ ^$name\ ${version//./\\.}\ \(Build\ [^$'\n']+\)$ ]] || fail "$name --version: '$out'"
  run "$program" --version --frobnicate
  [ "$code" = 0 ] || fail "$name --version before a bad option: exit $code"

  expect_usage_error "$program" --frobnicate
  expect_usage_error "$program" -q
  expect_usage_error "$program" --frobnicate=1
  # What a terminal would take as a control sequence is never echoed.
  expect_usage_error "$program" $'--\e]0;x\a'
  grep -q $'\e' "$work/err" && fail "$name: an escape byte on standard error"
  # Help and version are writes like any other: one to a full disk fails.
  if [ -w /dev/full ]; then
    setsid -w "$program" --version </dev/null >/dev/full 2>"$work/err"
    [ $? = 1 ] || fail "$name --version >/dev/full: exit not 1"
  fi
  echo "$name: --help, --version, bad options"
done

# ORDALIS's own options and values.
for program in "$@"; do
  [ "$(basename "$program")" = ordalis ] || continue
  expect_usage_error "$program" --video=vga
  expect_usage_error "$program" --graphic
  expect_usage_error "$program" --developer=yes
  expect_usage_error "$program" --printer=
  expect_usage_error "$program" LPT1.PRN
  # Good options still need a terminal for the program itself.
  run "$program" --video=BIOS --graphic=false --developer --printer "$work/page"
  [ "$code" = 1 ] || fail "ordalis without a terminal: exit $code, not 1"
  [ -n "$err" ] || fail "ordalis without a terminal: no message"
  echo "ordalis: its options and their values; the program itself needs a terminal"
done
exit $((failures > 0))
