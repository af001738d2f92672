#!/usr/bin/env bash
# Start-up benchmark: time from process start until the main window is mapped on the X server,
# the processor time used until then and the resident memory at that moment, for both programs
# and for a bare Qt main window with a menu bar and a status bar shown maximised (the
# reference), in the same run. The three start in turn, RUNS rounds (interleaved, so that a
# change in the machine's load falls on all three alike); medians of the rounds, the spread
# (lowest-highest) beside them, and each program against the reference.
# Usage: scripts/startup_bench.sh [build-folder] [runs]   (builds the three first; runs itself
# under xvfb-run when no DISPLAY is set). With LUMORA_BENCH_BEFORE set to a folder holding
# copies of the two programs from before a change (lumora-telvik, lumora-mardun), those start
# in the same rounds too and are set against the bare window and against the programs built.
# Each start gets a private home and program folder with a confirmed language, so that no
# first-run dialog stands in front of the main window. The moment the main window is mapped is
# taken from the X server's map events (xev), and the program is stopped there while its
# processor time and memory are read: a poll of the window tree would see the window late and
# count some of the splash's work after it.
set -euo pipefail
build=${1:-build}; runs=${2:-9}
if [ -z "${LUMORA_BENCH_BUILT:-}" ]; then
  cmake --build "$build" --target lumora-telvik lumora-mardun lumora-bare-reference >/dev/null
  export LUMORA_BENCH_BUILT=1
fi
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build" "$runs"
fi
# The X server must answer before the first start.
for _ in $(seq 100); do xwininfo -root >/dev/null 2>&1 && break; sleep 0.1; done
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
spread() { sort -n | awk 'NR==1 {lo=$1} {hi=$1} END {print lo "-" hi}'; }
# Nanoseconds the process has run on a processor (user and system).
cpu_ns() {
  if [ -r "/proc/$1/schedstat" ]; then
    awk '{print $1}' "/proc/$1/schedstat"
  else
    awk -v hz="$(getconf CLK_TCK)" '{print ($14 + $15) * 1000000000 / hz}' "/proc/$1/stat"
  fi
}

names=(bare telvik mardun)
declare -A exe=([bare]=$build/bench/lumora-bare-reference [telvik]=$build/apps/lumora-telvik
                [mardun]=$build/apps/lumora-mardun)
programs=(telvik mardun)
if [ -n "${LUMORA_BENCH_BEFORE:-}" ]; then
  names+=(telvik-before mardun-before); programs+=(telvik-before mardun-before)
  exe[telvik-before]=$LUMORA_BENCH_BEFORE/lumora-telvik; exe[mardun-before]=$LUMORA_BENCH_BEFORE/lumora-mardun
fi
for name in "${names[@]}"; do
  [ -x "${exe[$name]}" ] || { echo "missing ${exe[$name]}" >&2; exit 1; }
  : > "$work/$name.ms"; : > "$work/$name.cpu"; : > "$work/$name.kb"
done

# One start of $1: appends its wall time, processor time (ms) and resident memory (kB).
start_once() {
  local name=$1 i=$2 run=$work/$1-$2 program pid shown start end xev maps line id
  program=$(basename "${exe[$name]}")
  mkdir -p "$run/home" "$run/rt" "$run/prog"; chmod 700 "$run/rt" "$run/prog"
  cp "${exe[$name]}" "$run/prog/"
  printf '[APPLICATION SETTINGS]\r\nLanguageDlg:= 1\r\nLanguage:= 0\r\n' > "$run/prog/Config.ini"
  # The X server's map events of top-level windows, as they happen: the program is stopped at
  # the first one that is its main window (its class, a title beginning "Lumora"; the splash
  # follows it), so that the time, the processor time and the memory are those of that moment.
  mkfifo "$run/maps"
  stdbuf -oL xev -root -event substructure >"$run/maps" 2>/dev/null &
  xev=$!
  exec {maps}<"$run/maps"
  sleep 0.3  # for xev to select the events (it prints nothing until one comes)
  start=$(date +%s%N)
  HOME=$run/home XDG_CONFIG_HOME=$run/home/.config XDG_DATA_HOME=$run/home/.local/share \
    XDG_RUNTIME_DIR=$run/rt "$run/prog/$program" >/dev/null 2>"$run/stderr" &
  pid=$!
  shown=
  while [ -z "$shown" ]; do
    if ! read -r -t 0.5 line <&"$maps"; then
      kill -0 "$pid" 2>/dev/null || { echo "$program ended early:" >&2; tail -5 "$run/stderr" >&2; exit 1; }
      continue
    fi
    case $line in MapNotify*) ;; *) continue ;; esac
    read -r -t 1 line <&"$maps" || continue
    kill -STOP "$pid"
    end=$(date +%s%N)
    id=$(sed -n 's/.*, window \(0x[0-9a-f]*\),.*/\1/p' <<<"$line")
    if [ -n "$id" ] && xprop -id "$id" WM_CLASS WM_NAME 2>/dev/null |
        awk -v p="\"$program\"" 'index($0, p) {c = 1} /^WM_NAME.*= "Lumora/ {n = 1} END {exit !(c && n)}'; then
      shown=$id
    else
      kill -CONT "$pid"
    fi
  done
  kill "$xev" 2>/dev/null || true; exec {maps}<&-; wait "$xev" 2>/dev/null || true
  awk '/^VmRSS/ {print $2}' "/proc/$pid/status" >> "$work/$name.kb"
  echo $(( $(cpu_ns "$pid") / 1000000 )) >> "$work/$name.cpu"
  kill "$pid"; kill -CONT "$pid"; wait "$pid" 2>/dev/null || true
  echo $(( (end - start) / 1000000 )) >> "$work/$name.ms"
  rm -rf "$run"
}

for i in $(seq "$runs"); do
  for name in "${names[@]}"; do start_once "$name" "$i"; done
done

declare -A ms cpu kb
printf '%-14s %22s %22s %26s\n' "" "to window (ms)" "CPU to window (ms)" "resident memory (kB)"
for name in "${names[@]}"; do
  ms[$name]=$(median < "$work/$name.ms"); cpu[$name]=$(median < "$work/$name.cpu")
  kb[$name]=$(median < "$work/$name.kb")
  printf '%-14s %8s (%11s) %8s (%11s) %10s (%13s)\n' "$name" "${ms[$name]}" "$(spread < "$work/$name.ms")" \
    "${cpu[$name]}" "$(spread < "$work/$name.cpu")" "${kb[$name]}" "$(spread < "$work/$name.kb")"
done
echo "medians of $runs interleaved rounds (lowest-highest in brackets); against the bare window:"
for name in "${programs[@]}"; do
  awk -v n="lumora-$name" -v m="${ms[$name]}" -v b="${ms[bare]}" -v c="${cpu[$name]}" -v cb="${cpu[bare]}" \
      -v k="${kb[$name]}" -v kb="${kb[bare]}" \
      'BEGIN {printf "%s: start-up %.2f x, CPU %.2f x, memory %+.1f MB\n", n, m / b, c / cb, (k - kb) / 1024}'
done
if [ -n "${LUMORA_BENCH_BEFORE:-}" ]; then
  echo "the programs built against the copies from before:"
  for name in telvik mardun; do
    awk -v n="lumora-$name" -v m="${ms[$name]}" -v b="${ms[$name-before]}" -v c="${cpu[$name]}" \
        -v cb="${cpu[$name-before]}" -v k="${kb[$name]}" -v kb="${kb[$name-before]}" \
        'BEGIN {printf "%s: start-up %.2f x, CPU %.2f x, memory %+.1f MB\n", n, m / b, c / cb, (k - kb) / 1024}'
  done
fi
