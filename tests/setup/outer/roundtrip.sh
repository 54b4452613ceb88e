#!/usr/bin/env bash
# The install round trip on a fresh prefix, as a person makes it: a listing of the prefix (drive C:'s
# files with size and mode, the registry as .reg text, the desktop entries); install; a calendar; the
# launcher's holiday page; an xlhost of the user's own left open; removal. Afterwards the listing is as before but for the
# uninstaller's logs, no process of ours is left, and the user's xlhost still runs.
#   roundtrip.sh BUILD_FOLDER   (exit 77: skipped, with the reason on stdout)
set -euo pipefail
build=$(cd "$1" && pwd)
for program in setup/install/InstallDayloom setup/uninstall/UNinstallDayloom; do
  if [ ! -x "$build/$program" ]; then
    echo "skipped: ${program##*/} not built"
    exit 77
  fi
done
if [ -z "${DISPLAY:-}" ]; then
  echo "skipped: no X display (run under xvfb-run)"
  exit 77
fi

work=$(mktemp -d)
user_xlhost=""
bus_pid=""
# The user's xlhost ends by our signal here (status 143), which must not become the test's status.
cleanup() {
  if [ -n "$user_xlhost" ]; then
    kill "$user_xlhost" 2>/dev/null || true
    wait "$user_xlhost" 2>/dev/null || true
  fi
  # After a failure, what the run started may still be running (the tray program): it is ended, and
  # the folder goes once nothing writes into it any more.
  if declare -F ours >/dev/null; then
    for pid in $(ours | cut -d' ' -f1); do kill "$pid" 2>/dev/null || true; done
  fi
  if [ -n "$bus_pid" ]; then kill "$bus_pid" 2>/dev/null || true; fi
  rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }
}
trap cleanup EXIT
fail() {
  echo "round trip: $*" >&2
  exit 1
}

# A session bus of the run's own, for the tray icon; started before the prefix is named, so that it is
# not taken for a process of ours below.
dbus-daemon --session --fork --print-address=3 --print-pid=4 3>"$work/bus.address" 4>"$work/bus.pid" 2>/dev/null
export DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$work/bus.address")
bus_pid=$(head -n1 "$work/bus.pid")

export DAYLOOM_PREFIX="$work/prefix" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
unset DAYLOOM_BUILD_DIR DAYLOOM_NON_ADMIN
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
setup="$build/setup/outer/dayloom-setup"
xlhost="$build/platform/excel/host/xlhost"
# The README's commands when this is their build folder (they set up and build first, which then has
# nothing to do); else the programs they end in.
root=$(cd "$(dirname "$0")/../../.." && pwd)
if [ "$build" = "$root/build" ]; then
  install_command=(bash "$root/scripts/install")
  run_command=(bash "$root/scripts/run")
  uninstall_command=(bash "$root/scripts/uninstall")
else
  install_command=("$setup" install)
  run_command=("$xlhost")
  uninstall_command=("$setup" uninstall)
fi

listing() {
  "$build/platform/win/regedit/regedit" export "$work/registry.reg" --ansi
  cd "$DAYLOOM_PREFIX/drive_c"
  find . -mindepth 1 -type d -printf 'd %p %m\n' | sort
  find . -type f ! -name DayloomV4UninstallLog.txt ! -name dylv4Log.log -printf 'f %p %s %m\n' | sort
  cd "$work"
  tr -d '\r' <"$work/registry.reg"
  find "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" -mindepth 1 | sort
}

# Our processes: started from the build or the prefix, in this prefix.
ours() {
  for p in /proc/[0-9]*; do
    exe=$(readlink "$p/exe" 2>/dev/null) || continue
    case "$exe" in "$build"/* | "$DAYLOOM_PREFIX"/*) ;; *) continue ;; esac
    tr '\0' '\n' <"$p/environ" 2>/dev/null | grep -qxF "DAYLOOM_PREFIX=$DAYLOOM_PREFIX" || continue
    [ "${p#/proc/}" = "$user_xlhost" ] || echo "${p#/proc/} $exe"
  done
}

cd "$work"
listing >"$work/before.txt"

"${install_command[@]}" >"$work/install.out" 2>&1 || fail "install failed: $(cat "$work/install.out")"
program_folder="$DAYLOOM_PREFIX/drive_c/Program Files/Korvel Works/Dayloom V4"
ls "$DAYLOOM_PREFIX"/drive_c/Program\ Files/Microsoft\ Office/root/Office*/XLSTART/DayloomV4.xlam >/dev/null 2>&1 ||
  fail "the add-in is not in Excel's XLSTART"
find "$DAYLOOM_PREFIX/drive_c" -ipath '*/startup/dayloom.dotm' | grep -q . || fail "the template is in no Word start-up folder"
for startup in "$DAYLOOM_PREFIX"/drive_c/Users/*/AppData/Roaming/Microsoft/Word/STARTUP; do
  [ -d "$startup" ] || continue
  [ -f "$startup/Dayloom.dotm" ] || fail "the template is not in ${startup#"$DAYLOOM_PREFIX"/}"
done
"$build/platform/win/regedit/regedit" export "$work/installed.reg" --ansi
for module in DayloomV4.dll ScrollingDayloV3.ocx SharedFolderName.dll; do
  grep -qiF "Dayloom V4\\\\$module" "$work/installed.reg" || fail "$module is not registered from the program folder"
done
for _ in $(seq 50); do ours | grep -q "DayloomV4_SysTray.exe" && break; sleep 0.1; done
# The names on the run's bus, each as a quoted string.
bus_names() {
  dbus-send --bus="$DBUS_SESSION_BUS_ADDRESS" --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.ListNames
}
tray=$(ours | grep -F "$program_folder/DayloomV4_SysTray.exe" | cut -d' ' -f1 | head -n1)
[ -n "$tray" ] || fail "the tray program is not running from the program folder"
for _ in $(seq 50); do
  bus_names 2>/dev/null | grep -q "\"org.kde.StatusNotifierItem-$tray-" && break
  sleep 0.1
done
bus_names | grep -q "\"org.kde.StatusNotifierItem-$tray-" ||
  fail "the tray program shows no icon on the session bus"

"${run_command[@]}" calendar monthly --year 2027 >"$work/calendar.out" 2>&1 ||
  fail "the calendar failed: $(cat "$work/calendar.out")"
[ -s "$work/Dayloom 2027.xlsx" ] || fail "no calendar written"

# The installed launcher, as the scrolling calendar starts it, sends a date's holiday page to the
# opener: here a stand-in for xdg-open first on the PATH that notes the address, so no browser opens.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$@" >>"%s"\n' "$work/opened.txt" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
DISPLAY= PATH="$work/bin:$PATH" "$program_folder/Dayloom.exe" /U 46000 >"$work/launcher.out" 2>&1 ||
  fail "Dayloom /U 46000 failed: $(cat "$work/launcher.out")"
for _ in $(seq 50); do [ -s "$work/opened.txt" ] && break; sleep 0.1; done
[ -s "$work/opened.txt" ] || fail "Dayloom /U 46000 opened nothing"
grep -Eq '^https?://[^ ]*2025' "$work/opened.txt" ||
  fail "Dayloom /U 46000 did not open the page of 9 December 2025: $(cat "$work/opened.txt")"
[ "$(wc -l <"$work/opened.txt")" -eq 1 ] || fail "Dayloom /U 46000 opened more than one page: $(cat "$work/opened.txt")"

# The user's own Excel, with a picker open over a new workbook, stays open through the removal.
"$xlhost" picker "$work/mine.xlsx" B2 >"$work/user.out" 2>&1 &
user_xlhost=$!
sleep 2
kill -0 "$user_xlhost" 2>/dev/null || fail "the user's xlhost did not start: $(cat "$work/user.out")"

# Removal without a display: the questions go to stderr and take their default answers.
status=0
DISPLAY= "${uninstall_command[@]}" >"$work/uninstall.out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "uninstall ended with $status: $(cat "$work/uninstall.out")"
kill -0 "$user_xlhost" 2>/dev/null || fail "the user's xlhost did not survive the removal"
left=$(ours)
[ -z "$left" ] || fail "processes of ours left: $left"

listing >"$work/after.txt"
diff -u "$work/before.txt" "$work/after.txt" >&2 || fail "the prefix is not as before"
echo "round trip: install, calendar and removal left the prefix as it was"
