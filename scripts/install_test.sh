#!/usr/bin/env bash
# Installs the build into a scratch root and checks it as a desktop would use it: the tree, the
# desktop entries, the project file types, the installed programs started from a fresh home
# (the first start seeds the user's Config.ini and writes nothing into the installation) and
# with a project file given on the command line, and its removal (`make uninstall`), staged
# and into a prefix of the desktop's own; then the Debian package: its contents and
# dependencies, its fields, the stripped and hardened programs and their symbols package, the
# copyright file, the changelog, the manual pages, lintian's verdict on both packages and a
# second build that gives the same bytes. Last, that `make run` builds only the programs.
# Usage: scripts/install_test.sh <build folder>. Runs under xvfb-run when no DISPLAY is set.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
source=$(cd "$(dirname "$0")/.." && pwd)
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$build"
fi
unset QT_QPA_PLATFORM   # the programs show real windows on the virtual display
work=$(mktemp -d); pids=()
# The install records this test's installs leave in the build folder when it fails half-way.
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for r in "$work/root/usr" "$work/fresh" "$work/desktop"; do
    rm -f "$build/install-records/$(tr -c 'A-Za-z0-9\n' _ <<<"$r").txt"
  done
  rm -rf "$work"
}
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
# (The database is built in a copy: the staged tree stays as the install left it.)
mkdir "$work/share"; cp -r "$usr/share/mime" "$work/share/mime"
XDG_DATA_DIRS=$work/share update-mime-database "$work/share/mime" 2>"$work/mime.log"
[ ! -s "$work/mime.log" ] || { cat "$work/mime.log"; fail "update-mime-database complained"; }
grep -qx 'application/x-lumora-telvik-project:\*\.lx4' <(cut -d: -f2,3 "$work/share/mime/globs2") \
  || fail ".lx4 is not the Telvik project type"
grep -qx 'application/x-lumora-mardun-project:\*\.lx3' <(cut -d: -f2,3 "$work/share/mime/globs2") \
  || fail ".lx3 is not the Mardun project type"
# Lumora(Telvik) opens its own .lx4 and reads the older .lx3 (it offers itself for them in
# "Open With"); Lumora(Mardun) opens .lx3 alone.
grep -q '^MimeType=application/x-lumora-telvik-project;application/x-lumora-mardun-project;$' \
  "$usr/share/applications/lumora-telvik.desktop" || fail "Lumora(Telvik) does not offer itself for .lx4 and .lx3 files"
grep -q '^MimeType=application/x-lumora-mardun-project;$' "$usr/share/applications/lumora-mardun.desktop" \
  || fail "Lumora(Mardun) does not open .lx3 files"

# The manual pages name the folders of the prefix they are installed under, and where each
# edition keeps its files.
for e in telvik mardun; do
  E=${e^}
  page=$(gzip -dc "$usr/share/man/man1/lumora-$e.1.gz") || fail "no manual page of lumora-$e"
  for path in /usr/lib/lumora/ /usr/bin/lumora-$e /usr/lib/lumora/help/ "~/.config/Lumora/$E/Config.ini" \
              "~/.config/Lumora/$E/def.txt" "~/.config/Lumora/$E/LAD.LAD" "~/.config/Kezmor/" "~/.local/share/Kezmor/"; do
    grep -qF -- "$path" <<<"$page" || fail "the manual page of lumora-$e does not name $path"
  done
  ! grep -q '@[A-Z]*@' <<<"$page" || fail "the manual page of lumora-$e keeps a placeholder"
done

# No run path in the installed programs and libraries: they find their libraries beside
# themselves by path.
for f in lumora-telvik lumora-mardun libsimkel.so liblumora-print.so; do
  dynamic=$(readelf -d "$usr/lib/lumora/$f")
  ! grep -E '\((RPATH|RUNPATH)\)' <<<"$dynamic" || fail "$f has a run path"
done

# The id of the first viewable top-level window of process $1 whose title matches $2, waiting
# up to 30 s.
wait_window() {
  local pid=$1 pattern=$2 id
  for _ in $(seq 300); do
    kill -0 "$pid" 2>/dev/null || return 1
    for id in $(xwininfo -root -tree 2>/dev/null | grep -F -- "$pattern" | awk '{print $1}'); do
      if grep -q IsViewable <<<"$(xwininfo -id "$id" 2>/dev/null)"; then echo "$id"; return 0; fi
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
  ! grep -qi printsupport <<<"$(ldd "$usr/lib/lumora/lumora-$e")" || fail "lumora-$e links Qt PrintSupport"
done
grep -qi printsupport <<<"$(ldd "$usr/lib/lumora/liblumora-print.so")" || fail "the printing module does not link Qt PrintSupport"
# The device link needs only Qt Core: no Qt Network, no Qt SerialPort.
for lib in libqt6serialport6 libqt6network6; do
  case "$depends" in *"$lib"*) fail "the package depends on $lib ($depends)" ;; esac
done
grep -q dialout <<<"$(dpkg-deb -f "$deb" Description)" || fail "the package description does not name the dialout group"
# The description: a summary, then paragraphs in Debian's form (" ." between them, no
# verbatim line, no repeated summary).
description=$(dpkg-deb -f "$deb" Description)
summary=$(head -n 1 <<<"$description")
grep -qx ' \.' <<<"$description" || fail "the long description has no paragraph separator"
! tail -n +2 <<<"$description" | grep -q '^  ' || fail "the long description has verbatim lines: $description"
! tail -n +2 <<<"$description" | grep -qiF -- "$summary" || fail "the long description repeats the summary"
# File > Send needs xdg-email, Qt's own buttons and dialogs in the user's language Qt's
# translations; a maintainer who can be written to.
[ "$(dpkg-deb -f "$deb" Recommends)" = "xdg-utils, qt6-translations-l10n" ] \
  || fail "the package does not recommend xdg-utils and qt6-translations-l10n ($(dpkg-deb -f "$deb" Recommends))"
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
# The symbols package as Debian's: each .debug file 0644 with its debug sections compressed,
# its doc folder a link to the one of lumora (the copyright file and the changelog).
while read -r mode path; do
  [ "$mode" = -rw-r--r-- ] || fail "lumora-dbgsym has $path with mode $mode"
done < <(dpkg-deb -c "$ddeb" | awk '$NF ~ /\.debug$/ { print $1, $NF }')
for debug in "$work"/dbgsym/usr/lib/debug/.build-id/*/*.debug; do
  sections=$(readelf -S -W "$debug" 2>/dev/null)  # (a program's symbols have no interpreter to name)
  grep -E ' \.debug_info ' <<<"$sections" | grep -Eq ' [A-Za-z]*C[A-Za-z]* +[0-9]+ +[0-9]+ +[0-9]+$' \
    || fail "the debug sections of $debug are not compressed"
done
[ "$(readlink "$work/dbgsym/usr/share/doc/lumora-dbgsym")" = lumora ] && [ "$(dpkg-deb -f "$ddeb" Source)" = lumora ] \
  || fail "lumora-dbgsym does not take its copyright file and changelog from lumora"
# Each package's md5sums names every file by its path from the root, as dpkg --verify checks
# them, and the sums are right.
for p in "$deb" "$ddeb"; do
  name=$(basename "$p"); mkdir "$work/verify-$name"
  dpkg-deb -x "$p" "$work/verify-$name"; dpkg-deb --ctrl-tarfile "$p" | tar -xO ./md5sums >"$work/md5sums-$name"
  listed=$(cut -c35- "$work/md5sums-$name" | sort); files=$(cd "$work/verify-$name" && find . -type f -printf '%P\n' | sort)
  [ "$listed" = "$files" ] || fail "the md5sums of $name do not name its files: $(diff <(echo "$listed") <(echo "$files") | head -n 5)"
  (cd "$work/verify-$name" && md5sum --quiet -c "$work/md5sums-$name") || fail "the md5sums of $name are wrong"
done
# Debian's hardening: every symbol bound at start and the relocations read-only (-z now,
# -z relro), the stack protector, the checked C library functions (_FORTIFY_SOURCE).
# (Each tool's output is read whole: grep -q would stop it half-way.) The sanitizer build has no
# _FORTIFY_SOURCE.
sanitized=no
! grep -q '^LUMORA_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt" || sanitized=yes
for f in lumora-telvik lumora-mardun libsimkel.so liblumora-print.so; do
  elf=$work/deb/usr/lib/lumora/$f
  dynamic=$(readelf -d "$elf"); headers=$(readelf -l -W "$elf"); symbols=$(readelf --dyn-syms -W "$elf")
  grep -Eq '\(FLAGS\) +.*BIND_NOW' <<<"$dynamic" || fail "$f is not linked with -z now"
  grep -q GNU_RELRO <<<"$headers" || fail "$f is not linked with -z relro"
  grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "$f has no stack protector"
  case $sanitized:$f in
    no:lumora-*) grep -Eq ' __[a-z_]+_chk@' <<<"$symbols" || fail "$f uses no checked C library function" ;;
  esac
done
# No build path in the programs or their symbols: the source folder is named ".". A sanitizer
# build is never shipped, and its instrumentation records every source file by the path the
# compiler was given, so only the plain build is held to this.
if [ "$sanitized" = no ]; then
  for f in "$work"/deb/usr/lib/lumora/*.so "$work"/deb/usr/lib/lumora/lumora-* "$work"/dbgsym/usr/lib/debug/.build-id/*/*.debug; do
    objcopy --decompress-debug-sections "$f" "$work/plain"
    paths=$(grep -F -- "$source/" <<<"$(strings -a "$work/plain")" || true)
    [ -z "$paths" ] || fail "$f holds the build path $source: $(head -n 3 <<<"$paths")"
  done
fi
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
  grep -q "^\.TH LUMORA-${e^^} 1" <<<"$(gzip -dc "$work/deb/usr/share/man/man1/lumora-$e.1.gz")" || fail "no manual page of lumora-$e"
done
[ -f "$work/deb/usr/share/lintian/overrides/lumora" ] || fail "the package lacks its lintian overrides"
# lintian, where it is installed (the build's own packages install it): no error and no
# warning that the overrides do not answer. The sanitizer build's code keeps other pieces of
# its texts, so there an override of a text piece may find nothing to answer.
# Both packages; of lintian's notes, those on the hardening count as faults too (but the one on
# _FORTIFY_SOURCE in the sanitizer build).
if command -v lintian >/dev/null; then
  unfortified='^$'
  [ "$sanitized" = no ] || unfortified=' hardening-no-fortify-functions '
  for p in "$deb" "$ddeb"; do
    rc=0; lintian -I "$p" >"$work/lintian.log" 2>&1 || rc=$?
    [ "$rc" -le 2 ] || { cat "$work/lintian.log"; fail "lintian did not run on $p (exit $rc)"; }
    unanswered='^$'
    [ "$sanitized" = no ] || unanswered=' mismatched-override '
    faults=$(grep -E '^([EW]: |I: [^ ]+: hardening-)' "$work/lintian.log" | grep -v -- "$unanswered" \
             | grep -v -- "$unfortified" || true)
    [ -z "$faults" ] || fail "lintian finds faults in $(basename "$p"):"$'\n'"$faults"
  done
fi
# A second build of the packages from the same build folder gives the same bytes; every file
# has the time of the changelog's date.
(cd "$build" && cpack --config CPackConfig.cmake -B "$work/package2" >"$work/cpack2.log" 2>&1) \
  || { cat "$work/cpack2.log"; fail "the second cpack failed"; }
for p in "$deb" "$ddeb"; do
  cmp "$p" "$work/package2/$(basename "$p")" || fail "a second build of $(basename "$p") differs"
done
epoch=$(dpkg-parsechangelog -l "$source/cmake/debian/changelog" -S Timestamp)
stamps=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --full-time --utc | awk '{ print $4 " " $5 }' | sort -u)
[ "$stamps" = "$(date -u -d "@$epoch" '+%F %T')" ] || fail "the package's files have the times $stamps"

# `make run` builds the programs and what they need, not the tests.
run=$(make -n -s -C "$source" run BUILD="$build")
grep -q -- '--target lumora_programs' <<<"$run" || fail "make run builds more than the programs: $run"
commands=$(ninja -C "$build" -t commands lumora_programs) || fail "the build has no target lumora_programs"
for f in apps/lumora-telvik apps/lumora-mardun apps/libsimkel.so apps/liblumora-print.so; do
  grep -qE -- "-o $f( |\$)" <<<"$commands" || fail "lumora_programs does not build $f"
done
for f in apps/pascii2.txt shipped/Config.ini apps/help; do
  grep -qF -- "$build/$f" <<<"$commands" || fail "lumora_programs does not write $f"
done
tests=$(grep -oE '[a-z_]+_(tests|qtest)[ .]' <<<"$commands" | sort -u || true)
[ -z "$tests" ] || fail "lumora_programs builds tests: $tests"
# `make uninstall` with the same DESTDIR removes all of it, the folders it made included: the
# staging root did not exist before the install.
uninstall() { make -s -C "$source" uninstall BUILD="$build" "$@" >"$work/uninstall.log" 2>&1 \
                || { cat "$work/uninstall.log"; fail "make uninstall $* failed"; }; }
record=$build/install-records/$(tr -c 'A-Za-z0-9\n' _ <<<"$root/usr").txt
[ -f "$record" ] || fail "the install kept no record in $record"
uninstall DESTDIR="$root" PREFIX=/usr
[ ! -e "$root" ] || fail "make uninstall left behind: $(cd "$root" && find . | head -n 20)"
[ ! -e "$record" ] || fail "make uninstall left its install record $record"

# Without DESTDIR, into a prefix the desktop reads: the install refreshes the MIME database and
# the desktop entry cache there and the uninstall refreshes them again. First a prefix that
# does not exist yet: nothing of it is left.
fresh=$work/fresh
env -u DESTDIR cmake --install "$build" --prefix "$fresh" >"$work/fresh.log" || { cat "$work/fresh.log"; fail "cmake --install $fresh failed"; }
grep -q '^application/x-lumora-telvik-project=lumora-telvik.desktop;$' "$fresh/share/applications/mimeinfo.cache" \
  || fail "the install did not refresh the desktop entry cache"
grep -q ':application/x-lumora-telvik-project:\*\.lx4$' "$fresh/share/mime/globs2" || fail "the install did not refresh the MIME database"
page=$(gzip -dc "$fresh/share/man/man1/lumora-telvik.1.gz")
grep -qxF ".I $fresh/lib/lumora/" <<<"$page" \
  || fail "the manual page does not name the installed folder $fresh/lib/lumora/"
[ -x "$fresh/lib/lumora/lumora-telvik" ] || fail "no program in $fresh/lib/lumora/"
uninstall PREFIX="$fresh"
[ ! -e "$fresh" ] || fail "make uninstall left behind: $(cd "$fresh" && find . | head -n 20)"
# Then a prefix with another program's desktop entry and file type: those stay, the caches
# are refreshed without Lumora's entries and no folder of Lumora's is left.
desk=$work/desktop
mkdir -p "$desk/share/applications" "$desk/share/mime/packages" "$desk/share/man/man1"
echo '.TH OTHER 1' | gzip -9n >"$desk/share/man/man1/other.1.gz"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other %%f\nMimeType=application/x-other;\n' \
  >"$desk/share/applications/other.desktop"
printf '<?xml version="1.0"?>\n<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">\n  <mime-type type="application/x-other"><glob pattern="*.other"/></mime-type>\n</mime-info>\n' \
  >"$desk/share/mime/packages/other.xml"
update-mime-database "$desk/share/mime"; update-desktop-database -q "$desk/share/applications"
env -u DESTDIR cmake --install "$build" --prefix "$desk" >"$work/desk.log" || { cat "$work/desk.log"; fail "cmake --install $desk failed"; }
# Both programs are offered for .lx3 files, Lumora(Mardun) first (the one a double click takes
# where no default is chosen).
lx3=$(sed -n 's/^application\/x-lumora-mardun-project=//p' "$desk/share/applications/mimeinfo.cache")
[ "$lx3" = "lumora-mardun.desktop;lumora-telvik.desktop;" ] || fail "the programs offered for .lx3 files are: $lx3"
uninstall PREFIX="$desk"
left=$(cd "$desk" && { find . -iname '*lumora*'; grep -rlis lumora . ; find . -mindepth 1 -type d -empty; } | sort -u)
[ -z "$left" ] || fail "make uninstall left behind in $desk: $left"
[ -f "$desk/share/applications/other.desktop" ] && [ -f "$desk/share/mime/packages/other.xml" ] && [ -f "$desk/share/man/man1/other.1.gz" ] \
  || fail "make uninstall removed what was not Lumora's"
grep -q '^application/x-other=other.desktop;$' "$desk/share/applications/mimeinfo.cache" \
  && grep -q ':application/x-other:\*\.other$' "$desk/share/mime/globs2" || fail "make uninstall did not refresh the caches"


echo "install test: passed"
