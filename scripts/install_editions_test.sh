#!/usr/bin/env bash
# Both installed programs on one account, run by an ordinary user: each edition keeps its
# Config.ini, def.txt and LAD.LAD in a folder of its own ($XDG_CONFIG_HOME/Lumora/Telvik and
# .../Mardun); the shared folder an earlier version left (~/.config/Lumora with Config.ini,
# def.txt, LAD.LAD) is taken over by the edition that wrote its def.txt, while the other starts
# as at a first start; both run at once and each writes its own def.txt at exit; and the files
# shipped beside the programs are found from there (Help > USB Cable Drivers Installation Video
# opens the installed Pelion.htm, F1 the installed help pages, Options > Device Simulator the
# installed Simkel, each edition's simulator on the LAD.LAD of its own folder).
# Usage: scripts/install_editions_test.sh <build folder>. Runs as the user nobody when started
# as root, under xvfb-run with openbox when no DISPLAY is set.
set -euo pipefail
source=$(cd "$(dirname "$0")/.." && pwd)
self=$source/scripts/install_editions_test.sh
fail() { echo "install editions test: $*" >&2; exit 1; }

# ---- The user's part: run with the scratch folder prepared below. -------------------------
if [ "${1:-}" = --as-user ]; then
  work=$2
  if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$self" --as-user "$work"
  fi
  unset QT_QPA_PLATFORM   # real windows on the virtual display, closed as a desktop closes them
  fail() {
    echo "install editions test: $*" >&2
    for log in "$work"/*.log; do [ -s "$log" ] && { echo "== $log" >&2; cat "$log" >&2; }; done
    exit 1
  }
  usr=$work/root/usr home=$work/home
  config=$home/.config/Lumora
  pids=()
  cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
  trap cleanup EXIT
  export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share \
         XDG_CACHE_HOME=$home/.cache XDG_RUNTIME_DIR=$work/runtime PATH=$work/fakebin:$usr/bin:$PATH
  # Waits up to 60 s for a condition; fails with the message otherwise.
  wait_for() {
    local what=$1; shift
    for _ in $(seq 600); do "$@" >/dev/null && return 0; sleep 0.1; done
    fail "$what"
  }
  # The id of a viewable window of process $1 whose title matches the regular expression $2.
  window_of() {
    local id
    for id in $(xdotool search --all --onlyvisible --pid "$1" --name "$2" 2>/dev/null); do echo "$id"; return 0; done
    return 1
  }
  first_line() { head -n 1 "$1" | tr -d '\r'; }
  openbox --sm-disable >"$work/openbox.log" 2>&1 & pids+=("$!")
  wait_for "openbox did not start" eval 'wmctrl -m >/dev/null 2>&1'

  # 1. Lumora(Mardun) first: def.txt of the shared folder is Telvik's, so Mardun starts afresh
  #    from the installed Config.ini and leaves the shared files where they are.
  lumora-mardun >"$work/mardun-first.log" 2>&1 & mardun=$!; pids+=("$mardun")
  wait_for "lumora-mardun showed no window at its first start" window_of "$mardun" .
  cmp -s "$config/Mardun/Config.ini" "$usr/lib/lumora/Config.ini" || fail "Lumora(Mardun) did not start from the installed Config.ini"
  for f in Config.ini def.txt LAD.LAD; do
    [ -f "$config/$f" ] || fail "Lumora(Mardun) took $f of the shared folder, which Lumora(Telvik) wrote"
  done
  kill "$mardun"; wait "$mardun" 2>/dev/null || true

  # 2. Lumora(Telvik) takes the shared files over, with the settings and the last program.
  lumora-telvik >"$work/telvik.log" 2>&1 & telvik=$!; pids+=("$telvik")
  wait_for "lumora-telvik showed no main window" window_of "$telvik" "Untitled\\.lx4"
  cmp -s "$config/Telvik/Config.ini" "$work/old/Config.ini" || fail "Lumora(Telvik) did not keep the settings of the shared folder"
  cmp -s "$config/Telvik/def.txt" "$work/old/def.txt" || fail "Lumora(Telvik) did not keep the last program of the shared folder"
  cmp -s "$config/Telvik/LAD.LAD" "$work/old/LAD.LAD" || fail "Lumora(Telvik) did not keep LAD.LAD of the shared folder"
  for f in Config.ini def.txt LAD.LAD; do
    [ ! -e "$config/$f" ] || fail "$f is still in the shared folder"
  done

  # 3. The files shipped beside the programs, found from the user's program folder.
  for f in Pelion.htm pascii2.txt help; do
    [ ! -e "$config/Telvik/$f" ] || fail "$f is in the user's program folder, so the installed one is not what is tested"
  done
  id=$(window_of "$telvik" "Untitled\\.lx4")
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || xdotool windowfocus --sync "$id"
  shown=$(xdotool search --onlyvisible --pid "$telvik" 2>/dev/null | wc -l)
  menu_open() { [ "$(xdotool search --onlyvisible --pid "$telvik" 2>/dev/null | wc -l)" -gt "$shown" ]; }
  xdotool key --clearmodifiers alt+h
  wait_for "the Help menu did not open" menu_open
  xdotool key --clearmodifiers v
  wait_for "Help > USB Cable Drivers Installation Video opened nothing" test -s "$work/opened"
  [ "$(cat "$work/opened")" = "file://$usr/lib/lumora/Pelion.htm" ] \
    || fail "Help > USB Cable Drivers Installation Video opened $(cat "$work/opened"), not the installed page"
  xdotool windowactivate --sync "$id" >/dev/null 2>&1 || true
  xdotool key --clearmodifiers F1
  wait_for "F1 did not open the installed help pages" window_of "$telvik" "Lumora Help"
  help=$(window_of "$telvik" "Lumora Help")
  wmctrl -ic "$help"
  wait_for "the help window did not close" eval '! window_of "$telvik" "Lumora Help" >/dev/null'

  # 4. Both at once; each writes its own def.txt at exit, and the one that closes last leaves
  #    the other's alone.
  sed -i 's/^LanguageDlg:= 0/LanguageDlg:= 1/' "$config/Mardun/Config.ini"
  lumora-mardun >"$work/mardun.log" 2>&1 & mardun=$!; pids+=("$mardun")
  wait_for "lumora-mardun showed no main window" window_of "$mardun" "Untitled\\.lx3"
  ended() { ! kill -0 "$1" 2>/dev/null; }
  # Options > Device Simulator in both at once: Simkel is found beside the programs, and each
  # edition's simulator works on the LAD.LAD of its own folder.
  rm -f "$config/Telvik/LAD.LAD"
  for run in "$telvik" "$mardun"; do
    main=$(window_of "$run" "Untitled\\.lx")
    xdotool windowactivate --sync "$main" >/dev/null 2>&1 || true
    shown=$(xdotool search --onlyvisible --pid "$run" 2>/dev/null | wc -l)
    menu_of() { [ "$(xdotool search --onlyvisible --pid "$run" 2>/dev/null | wc -l)" -gt "$shown" ]; }
    xdotool key --clearmodifiers alt+o
    wait_for "the Options menu did not open" menu_of
    xdotool key --clearmodifiers s
    wait_for "Options > Device Simulator opened no simulator" window_of "$run" "^Device Simulator$"
  done
  [ -f "$config/Telvik/LAD.LAD" ] && [ -f "$config/Mardun/LAD.LAD" ] || fail "a simulator did not write LAD.LAD in its edition's folder"
  for run in "$telvik" "$mardun"; do
    wmctrl -ic "$(window_of "$run" "^Device Simulator$")"
    wait_for "a simulator did not close" eval "! window_of $run '^Device Simulator\$'"
  done
  wmctrl -ic "$(window_of "$telvik" "Untitled\\.lx4")"
  wait_for "Lumora(Telvik) did not end when its window was closed" ended "$telvik"
  first_line "$config/Telvik/def.txt" | grep -q '^VERSION-1\.5\.' \
    || fail "Lumora(Telvik)'s def.txt is not in its layout: $(first_line "$config/Telvik/def.txt" 2>&1)"
  cp "$config/Telvik/def.txt" "$work/telvik-def.txt"
  wmctrl -ic "$(window_of "$mardun" "Untitled\\.lx3")"
  wait_for "Lumora(Mardun) did not end when its window was closed" ended "$mardun"
  first_line "$config/Mardun/def.txt" | grep -q '^VERSION-1\.1\.' \
    || fail "Lumora(Mardun)'s def.txt is not in its layout: $(first_line "$config/Mardun/def.txt" 2>&1)"
  cmp -s "$config/Telvik/def.txt" "$work/telvik-def.txt" || fail "Lumora(Mardun) closing last replaced Telvik's def.txt"
  [ ! -e "$config/def.txt" ] || fail "a program wrote def.txt into the shared folder"
  cmp -s "$config/Mardun/Config.ini" "$config/Telvik/Config.ini" && fail "the two editions share their settings"
  echo "install editions test: both editions keep their own files"
  exit 0
fi

# ---- Preparation: the installation and an account that an earlier version used. -----------
build=$(cd "${1:-build}" && pwd)
for tool in openbox wmctrl xdotool xvfb-run; do
  command -v "$tool" >/dev/null || { echo "install editions test: SKIPPED, $tool is not installed" >&2; exit 77; }
done
work=$(mktemp -d /tmp/lumora-editions.XXXXXX)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
DESTDIR=$work/root cmake --install "$build" --prefix /usr >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
usr=$work/root/usr
home=$work/home
mkdir -p "$home/.config/Lumora" "$work/runtime" "$work/fakebin" "$work/old"
# What an earlier version left in the shared folder: Lumora(Telvik) wrote def.txt last.
sed 's/^LanguageDlg:= 0/LanguageDlg:= 1/; s/^ModbusID:= 254/ModbusID:= 17/' "$usr/lib/lumora/Config.ini" >"$work/old/Config.ini"
cp "$source/model/tests/data/telvik.lx4" "$work/old/def.txt"
head -c 4206 /dev/zero >"$work/old/LAD.LAD"
cp "$work/old/Config.ini" "$work/old/def.txt" "$work/old/LAD.LAD" "$home/.config/Lumora/"
chmod 700 "$home/.config/Lumora" "$work/runtime"
# The desktop's document opener, which records what the program asks it to open.
printf '#!/bin/sh\nprintf %%s "$1" > "%s/opened"\n' "$work" >"$work/fakebin/xdg-open"
chmod 755 "$work/fakebin/xdg-open"
touch "$work/opened"

as=()
if [ "$(id -u)" -eq 0 ]; then
  command -v setpriv >/dev/null || fail "setpriv (util-linux) is needed to run the programs as an ordinary user"
  chown -R nobody:nogroup "$home" "$work/runtime" "$work/opened"
  chmod 777 "$work"   # the user's logs
  as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
  if ! "${as[@]}" test -x "$usr/lib/lumora/lumora-telvik" -a -r "$self"; then
    echo "install editions test: nobody cannot reach $self; running as root without capabilities" >&2
    chown -R root:root "$home" "$work/runtime" "$work/opened"
    as=(setpriv --reuid=0 --regid=0 --clear-groups --inh-caps=-all --bounding-set=-all --)
  fi
fi
env -u DISPLAY "${as[@]}" bash "$self" --as-user "$work"
