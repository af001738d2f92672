#!/usr/bin/env bash
# Start-up benchmark: time from process start until the main window is mapped on the X server,
# and the resident memory at that moment, for both programs; median of RUNS starts each.
# Usage: scripts/startup_bench.sh [build-folder] [runs]   (runs itself under xvfb-run when no
# DISPLAY is set). Each start gets a private home and program folder with a confirmed language,
# so that no first-run dialog stands in front of the main window.
set -euo pipefail
build=${1:-build}; runs=${2:-9}
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
fi
# The X server must answer before the first start.
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
for edition in telvik mardun; do
  exe=$build/apps/lumora-$edition
  [ -x "$exe" ] || { echo "missing $exe" >&2; exit 1; }
  : > "$work/ms"; : > "$work/kb"
  for i in $(seq "$runs"); do
    run=$work/$edition-$i; mkdir -p "$run/home" "$run/rt" "$run/prog"; chmod 700 "$run/rt" "$run/prog"
    cp "$exe" "$run/prog/"
    printf '[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 0\r\n' > "$run/prog/Config.ini"
    start=$(date +%s%N)
    HOME=$run/home XDG_CONFIG_HOME=$run/home/.config XDG_DATA_HOME=$run/home/.local/share \
      XDG_RUNTIME_DIR=$run/rt "$run/prog/lumora-$edition" >/dev/null 2>"$run/stderr" &
    pid=$!
    # The first window of the program titled "Lumora" that is mapped (viewable) is the main
    # window: the splash follows it.
    shown=
    while [ -z "$shown" ]; do
      kill -0 "$pid" 2>/dev/null || { echo "lumora-$edition ended early:" >&2; tail -5 "$run/stderr" >&2; exit 1; }
      for id in $(xwininfo -root -tree 2>/dev/null | awk '/"Lumora/ && /lumora-/ {print $1}'); do
        if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then shown=$id; break; fi
      done
    done
    end=$(date +%s%N)
    rss=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
    kill "$pid"; wait "$pid" 2>/dev/null || true
    echo $(( (end - start) / 1000000 )) >> "$work/ms"; echo "$rss" >> "$work/kb"
  done
  echo "lumora-$edition: start to main window $(median < "$work/ms") ms (median of $runs), resident memory $(median < "$work/kb") kB"
done
