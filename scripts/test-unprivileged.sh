#!/usr/bin/env bash
# The serial port's tests and the tests of files the user may not write once more as an
# ordinary user. The suite runs as root, and root gets through what stops everybody else: a
# device another opener holds exclusively, and a file the user may not open or write. Usage: test-unprivileged.sh [build folder] (default build).
#
# The tests run as the user nobody, with a HOME, XDG folders and a temporary folder of their
# own. When nobody cannot reach the build (a tree under /root, say), they run as root without
# any capability instead, which the kernel treats as an ordinary user in both respects.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")

# Every test that opens a pseudo-terminal through the program's serial port.
tests=(
    platform_qt_link_floor_qtest
    apps_port_open_cause_qtest
    link_transport_qtest
    link_transfer_qtest
    maintenance_clock_dialog_qtest
    maintenance_utilities_dialog_qtest
    maintenance_update_firmware_qtest
    # Every test of a file the user may not write (and of FIFOs in the files' places).
    platform_tests
    shell_unusual_files_qtest
)

if [ "$(id -u)" -ne 0 ]; then
    echo "test-unprivileged: already an ordinary user; running the tests as $(id -un)" >&2
    as=()
else
    command -v setpriv >/dev/null || { echo "test-unprivileged needs setpriv (util-linux)" >&2; exit 1; }
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
fi

home=$(mktemp -d /tmp/lumora-unprivileged.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/config" "$home/data" "$home/cache" "$home/runtime" "$home/tmp" "$home/build"
chmod 700 "$home/runtime"
chmod 755 "$home"

binaries=()
for name in "${tests[@]}"; do
    binary=$(find "$build" -type f -name "$name" -perm -u+x -print -quit)
    [ -n "$binary" ] || { echo "test-unprivileged: $name is not built in $build" >&2; exit 1; }
    binaries+=("$binary")
done

if [ ${#as[@]} -gt 0 ]; then
    if "${as[@]}" test -x "${binaries[0]}" -a -r "$PWD/CMakeLists.txt" 2>/dev/null; then
        chown -R nobody:nogroup "$home"
    else
        echo "test-unprivileged: nobody cannot reach $build; running as root without capabilities" >&2
        as=(setpriv --reuid=0 --regid=0 --clear-groups --inh-caps=-all --bounding-set=-all --)
    fi
fi

failed=()
for binary in "${binaries[@]}"; do
    name=$(basename "$binary")
    echo "== $name ($("${as[@]}" id -un), no privileges)"
    if ! (cd "$home/tmp" && "${as[@]}" env HOME="$home" XDG_CONFIG_HOME="$home/config" \
        XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        TMPDIR="$home/tmp" LUMORA_BUILD_DIR="$home/build" QT_QPA_PLATFORM=offscreen \
        timeout 600 "$binary" -silent); then
        failed+=("$name")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "test-unprivileged: failed as an ordinary user: ${failed[*]}" >&2
    exit 1
fi
echo "test-unprivileged: ${#binaries[@]} tests passed as an ordinary user"
