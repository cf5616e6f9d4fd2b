#!/usr/bin/env bash
# The .deb that `cpack -G DEB` makes: what it installs, what it depends on, a stripped binary
# that runs, valid AppStream metainfo. Usage: deb_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/plova_*_*.deb)

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/plova ./usr/bin/plova-desktop ./usr/share/plova/plova.txt ./usr/share/applications/plova.desktop \
  ./usr/share/icons/hicolor/scalable/apps/plova.svg ./usr/share/man/man1/plova.1.gz \
  ./usr/share/bash-completion/completions/plova ./usr/share/zsh/vendor-completions/_plova \
  ./usr/share/metainfo/org.plova.Plova.metainfo.xml ./usr/share/doc/plova/copyright; do
  grep -qx "$path" <<<"$contents" || fail "$path is not in the package"
done
# Nothing of the tests or benchmarks.
! grep -E 'test_|bench|gtest' <<<"$contents" || fail "test files in the package"

depends=$(dpkg-deb -f "$deb" Depends)
for dep in fonts-ipafont libqt6widgets6 libqt6gui6 libqt6printsupport6 libqt6svg6 zlib1g libcups2; do
  grep -q "\(^\|, \)$dep\( \|,\|$\)" <<<"$depends" || fail "Depends lacks $dep: $depends"
done
! grep -qE 'gtest|benchmark|libwmf' <<<"$depends" || fail "Depends names a test package: $depends"

dpkg-deb -x "$deb" "$work/root"
for exe in usr/bin/plova usr/bin/plova-desktop; do
  file "$work/root/$exe" | grep -q ', stripped' || fail "$exe is not stripped"
done
# plova starts the desktop program from beside itself (here: no display, so it says so).
desk=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$work/root/usr/bin/plova" 2>&1 || true)
grep -q 'no display for the desktop program' <<<"$desk" || fail "plova did not start plova-desktop: $desk"
[ "$("$work/root/usr/bin/plova" --version)" = "plova 1.04" ] || fail "the packaged binary does not run"
zcat "$work/root/usr/share/man/man1/plova.1.gz" | grep -q '^\.SH EXIT STATUS' || fail "man page"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.plova.Plova.metainfo.xml" >/dev/null ||
    fail "metainfo does not validate"
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/plova.desktop" || fail "desktop entry"
fi
echo "ok: $(basename "$deb")"
