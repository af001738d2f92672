#!/usr/bin/env bash
# Installs the build into a scratch root and checks it as a desktop would use it: the tree, the
# desktop entries, the project file types, the installed programs started from a fresh home
# (the first start seeds the user's Config.ini and writes nothing into the installation) and
# with a project file given on the command line; then the Debian package: its contents and
# dependencies, its fields, the stripped programs and their symbols package, the copyright
# file, the changelog, the manual pages and lintian's verdict.
# Usage: scripts/install_test.sh <build folder>. Runs under xvfb-run when no DISPLAY is set.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi
unset QT_QPA_PLATFORM   # the programs show real windows on the virtual display
work=$(mktemp -d); pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "install test: $*" >&2; exit 1; }

root=$work/root
DESTDIR=$root cmake --install "$build" --prefix /usr >"$work/install.log" || { cat "$work/install.log"; fail "cmake --install failed"; }
usr=$root/usr
for f in lib/lumora/lumora-telvik lib/lumora/lumora-mardun lib/lumora/libsimkel.so lib/lumora/liblumora-print.so \
         lib/lumora/pascii2.txt \
         lib/lumora/Config.ini lib/lumora/lumora.installed share/mime/packages/lumora.xml \
         share/applications/lumora-telvik.desktop share/applications/lumora-mardun.desktop \
         share/icons/hicolor/scalable/apps/lumora-telvik.svg share/icons/hicolor/scalable/apps/lumora-mardun.svg; do
  [ -f "$usr/$f" ] || fail "missing $f"
done
for e in telvik mardun; do
  [ "$(readlink "$usr/bin/lumora-$e")" = "../lib/lumora/lumora-$e" ] || fail "bin/lumora-$e is no link to the program"
  for s in 16 24 32 48 64 128 256; do
    png=$usr/share/icons/hicolor/${s}x${s}/apps/lumora-$e.png
    [ -f "$png" ] || fail "missing icon $png"
    head -c 24 "$png" | od -An -tx1 | tr -d ' \n' | grep -q "^89504e470d0a1a0a0000000d49484452" || fail "$png is no PNG"
  done
done
if [ -d "$source/help" ]; then
  [ -f "$usr/lib/lumora/help/index.html" ] || fail "the help pages are not installed"
fi
cmp -s "$usr/lib/lumora/Config.ini" "$build/shipped/Config.ini" || fail "the installed Config.ini is not the shipped one"

# Desktop entries and the file types, as the desktop's own tools read them.
desktop-file-validate "$usr/share/applications/lumora-telvik.desktop" "$usr/share/applications/lumora-mardun.desktop" \
  || fail "a desktop entry is not valid"
xmllint --noout "$usr/share/mime/packages/lumora.xml" || fail "the MIME file is not well formed"
XDG_DATA_DIRS=$usr/share update-mime-database "$usr/share/mime" 2>"$work/mime.log"
[ ! -s "$work/mime.log" ] || { cat "$work/mime.log"; fail "update-mime-database complained"; }
grep -qx 'application/x-lumora-telvik-project:\*\.lx4' <(cut -d: -f2,3 "$usr/share/mime/globs2") \
  || fail ".lx4 is not the Telvik project type"
grep -qx 'application/x-lumora-mardun-project:\*\.lx3' <(cut -d: -f2,3 "$usr/share/mime/globs2") \
  || fail ".lx3 is not the Mardun project type"
grep -q '^MimeType=application/x-lumora-telvik-project;$' "$usr/share/applications/lumora-telvik.desktop" \
  || fail "Lumora(Telvik) does not open .lx4 files"
grep -q '^MimeType=application/x-lumora-mardun-project;$' "$usr/share/applications/lumora-mardun.desktop" \
  || fail "Lumora(Mardun) does not open .lx3 files"

# The id of the first viewable top-level window of process $1 whose title matches $2, waiting
# up to 30 s.
wait_window() {
  local pid=$1 pattern=$2 id
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || return 1
    for id in $(xwininfo -root -tree 2>/dev/null | grep -F -- "$pattern" | awk '{print $1}'); do
      if xwininfo -id "$id" 2>/dev/null | grep -q IsViewable; then echo "$id"; return 0; fi
    done
    sleep 0.1
  done
  return 1
}
snapshot() { (cd "$usr/lib/lumora" && find . -type f -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

for e in telvik mardun; do
  home=$work/home-$e; mkdir -p "$home" "$work/rt-$e"; chmod 700 "$work/rt-$e"
  env_run=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share"
           XDG_RUNTIME_DIR="$work/rt-$e" PATH="$usr/bin:$PATH")
  # First start from the menu entry's command: the shipped Config.ini is copied to the user's
  # configuration folder and the first-run language dialog asks for the language.
  "${env_run[@]}" lumora-$e >"$work/$e-first.log" 2>&1 & pid=$!; pids+=("$pid")
  wait_window "$pid" "Lumora" >/dev/null || { cat "$work/$e-first.log"; fail "lumora-$e showed no window at its first start"; }
  kill "$pid"; wait "$pid" 2>/dev/null || true
  seeded=$home/.config/Lumora/${e^}/Config.ini
  cmp -s "$seeded" "$usr/lib/lumora/Config.ini" || fail "lumora-$e did not seed the user's Config.ini from the installed one"
  # The language chosen: the next start opens a project given on the command line, as a
  # double click in a file manager does (Exec=lumora-$e %f).
  sed -i 's/^LanguageDlg:= 0/LanguageDlg:= 1/' "$seeded"
  ext=lx4; [ "$e" = mardun ] && ext=lx3
  project="$work/my pump.$ext"
  cp "$source/model/tests/data/$e.$ext" "$project"
  "${env_run[@]}" lumora-$e "$project" >"$work/$e.log" 2>&1 & pid=$!; pids+=("$pid")
  wait_window "$pid" "( my pump.$ext )" >/dev/null || { cat "$work/$e.log"; fail "lumora-$e did not open the project in its main window"; }
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
[ "$(snapshot)" = "$before" ] || fail "the programs wrote into their installation folder"

# The Debian package: the same tree, with its dependencies read from the programs' libraries.
(cd "$build" && cpack --config CPackConfig.cmake -B "$work/package" >"$work/cpack.log" 2>&1) \
  || { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(ls "$work"/package/lumora_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6core6 libqt6widgets6 libqt6printsupport6; do
  case "$depends" in *"$lib"*) ;; *) fail "the package does not depend on $lib ($depends)" ;; esac
done
# Qt PrintSupport is the printing module's alone: the programs load it at their first print.
for e in telvik mardun; do
  ! ldd "$usr/lib/lumora/lumora-$e" | grep -qi printsupport || fail "lumora-$e links Qt PrintSupport"
done
ldd "$usr/lib/lumora/liblumora-print.so" | grep -qi printsupport || fail "the printing module does not link Qt PrintSupport"
# The device link needs only Qt Core: no Qt Network, no Qt SerialPort.
for lib in libqt6serialport6 libqt6network6; do
  case "$depends" in *"$lib"*) fail "the package depends on $lib ($depends)" ;; esac
done
dpkg-deb -f "$deb" Description | grep -q dialout || fail "the package description does not name the dialout group"
# The description: a summary, then paragraphs in Debian's form (" ." between them, no
# verbatim line, no repeated summary).
description=$(dpkg-deb -f "$deb" Description)
summary=$(head -n 1 <<<"$description")
grep -qx ' \.' <<<"$description" || fail "the long description has no paragraph separator"
! tail -n +2 <<<"$description" | grep -q '^  ' || fail "the long description has verbatim lines: $description"
! tail -n +2 <<<"$description" | grep -qiF -- "$summary" || fail "the long description repeats the summary"
# File > Send needs xdg-email; a maintainer who can be written to.
[ "$(dpkg-deb -f "$deb" Recommends)" = xdg-utils ] || fail "the package does not recommend xdg-utils"
maintainer=$(dpkg-deb -f "$deb" Maintainer)
grep -Eq '^[^<]+ <[^@<>]+@[^@<>]+\.[a-z]+>$' <<<"$maintainer" && ! grep -q localhost <<<"$maintainer" \
  || fail "the maintainer field is no name and address ($maintainer)"
# The libraries are private: no maintainer script runs ldconfig.
dpkg-deb -e "$deb" "$work/control"
! grep -rl ldconfig "$work/control" || fail "a maintainer script runs ldconfig"
dpkg-deb -x "$deb" "$work/deb"
# The programs and libraries are stripped, their symbols in lumora-dbgsym, one file a build id.
# Installed-Size as dpkg counts it: a file its size in KiB rounded up, a folder or a link 1.
installed=$(dpkg-deb -f "$deb" Installed-Size)
counted=$(cd "$work/deb" && find . -mindepth 1 -printf '%y %s\n' \
          | awk '{ k += ($1 == "f") ? int(($2 + 1023) / 1024) : 1 } END { print k }')
[ "$installed" = "$counted" ] || fail "the package says it installs $installed KiB, its files take $counted KiB"
ddeb=$(ls "$work"/package/lumora-dbgsym_*.ddeb) || fail "no lumora-dbgsym package"
dpkg-deb -x "$ddeb" "$work/dbgsym"
for f in lumora-telvik lumora-mardun libsimkel.so liblumora-print.so; do
  elf=$work/deb/usr/lib/lumora/$f
  file -b "$elf" | grep -q ', stripped' || fail "$f is not stripped"
  # No larger than the built file stripped of everything (a link to its symbols aside).
  strip -o "$work/stripped" "$build/apps/$f"
  [ "$(stat -c %s "$elf")" -le $(($(stat -c %s "$work/stripped") + 4096)) ] \
    || fail "$f is $(stat -c %s "$elf") bytes, stripped $(stat -c %s "$work/stripped")"
  id=$(readelf -n "$elf" | sed -n 's/.*Build ID: \([0-9a-f]*\)/\1/p')
  [ -s "$work/dbgsym/usr/lib/debug/.build-id/${id:0:2}/${id:2}.debug" ] || fail "lumora-dbgsym lacks the symbols of $f"
done
[ "$(dpkg-deb -f "$ddeb" Depends)" = "lumora (= $(dpkg-deb -f "$deb" Version))" ] || fail "lumora-dbgsym is not tied to its package"
# The copyright file in the machine-readable format, the changelog as Debian keeps it
# (gzip -9n, the package's version at its top), a manual page for each program.
doc=$work/deb/usr/share/doc/lumora
[ "$(head -n 1 "$doc/copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] \
  || fail "the copyright file is not in the machine-readable format"
grep -qx 'Files: \*' "$doc/copyright" && grep -q '^Copyright: ' "$doc/copyright" && grep -q '^License: ' "$doc/copyright" \
  || fail "the copyright file lacks its Files, Copyright or License field"
for gz in "$doc/changelog.gz" "$work"/deb/usr/share/man/man1/lumora-{telvik,mardun}.1.gz; do
  [ "$(od -An -tx1 -N9 "$gz" | tr -d ' ')" = 1f8b08000000000002 ] || fail "$gz is not compressed with gzip -9n"
done
gzip -dc "$doc/changelog.gz" >"$work/changelog"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$(dpkg-deb -f "$deb" Version)" ] \
  || fail "the changelog's top entry is not the package's version"
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Source)" = lumora ] || fail "the changelog is not the package's"
for e in telvik mardun; do
  gzip -dc "$work/deb/usr/share/man/man1/lumora-$e.1.gz" | grep -q "^\.TH LUMORA-${e^^} 1" || fail "no manual page of lumora-$e"
done
[ -f "$work/deb/usr/share/lintian/overrides/lumora" ] || fail "the package lacks its lintian overrides"
# lintian, where it is installed (the build's own packages install it): no error and no
# warning that the overrides do not answer. The sanitizer build's code keeps other pieces of
# its texts, so there an override of a text piece may find nothing to answer.
if command -v lintian >/dev/null; then
  rc=0; lintian "$deb" >"$work/lintian.log" 2>&1 || rc=$?
  [ "$rc" -le 2 ] || { cat "$work/lintian.log"; fail "lintian did not run (exit $rc)"; }
  unanswered='^$'
  ! grep -q '^LUMORA_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" || unanswered=' mismatched-override '
  faults=$(grep -E '^[EW]: ' "$work/lintian.log" | grep -v -- "$unanswered" || true)
  [ -z "$faults" ] || fail "lintian finds faults:"$'\n'"$faults"
fi
echo "install test: passed"
