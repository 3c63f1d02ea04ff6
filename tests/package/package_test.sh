#!/usr/bin/env bash
# Builds the Debian package, checks its files, control fields and lintian's verdict, installs it
# into a scratch root (dpkg --root: nothing of the machine changes), runs the installed program
# headless against the packaged sandbox, then removes and purges it from that root.
# Usage: tests/package/package_test.sh [package]   (without one, scripts/package.sh builds it)
set -euo pipefail
cd "$(dirname "$0")/../.."

for tool in dpkg-deb lintian curl; do
  command -v "$tool" >/dev/null || { echo "package test skipped: $tool is not installed"; exit 0; }
done

package=${1:-$(VARONTE_SKIP_DEPS=1 scripts/package.sh | tail -n 1)}
[ -f "$package" ] || { echo "FAIL: no package at '$package'" >&2; exit 1; }
root=$(mktemp -d)
server=
cleanup() {
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Files and control fields.
files=$(dpkg-deb --contents "$package" | awk '{print $6}' | sed 's|^\./|/|')
for expected in /usr/lib/varonte-api/varonte-api /usr/bin/varonte-api /etc/varonte-api/config.ini \
                /lib/systemd/system/varonte-api.service /usr/share/varonte-api/sandbox/erp_schema.sql \
                /usr/share/varonte-api/sandbox/demo_data.sql /usr/lib/varonte-api/templates/serverfunctioninvoker.html \
                /usr/share/doc/varonte-api/copyright /usr/share/man/man1/varonte-api.1.gz; do
  grep -qx "$expected" <<<"$files" || fail "the package lacks $expected"
done
if grep -E '^/(opt|home|root|tmp)/' <<<"$files"; then fail "the package installs outside the system's folders"; fi
[ "$(dpkg-deb --field "$package" Package)" = varonte-api ] || fail "Package field"
depends=$(dpkg-deb --field "$package" Depends)
grep -q 'libc6' <<<"$depends" || fail "Depends lacks the C library: $depends"
grep -q 'libsqlite3' <<<"$depends" || fail "Depends lacks SQLite: $depends"
if grep -qi 'qt6\|libqt' <<<"$depends"; then fail "a headless server must not need Qt: $depends"; fi
[ "$(dpkg-deb --ctrl-tarfile "$package" | tar -xO ./conffiles)" = /etc/varonte-api/config.ini ] ||
  fail "config.ini is not the one conffile"

# lintian: no errors (warnings are listed in the README's package section).
lintian_out=$(lintian --tag-display-limit 0 "$package" || true)
echo "$lintian_out"
if grep -q '^E:' <<<"$lintian_out"; then fail "lintian reports errors"; fi

# Installation into the scratch root; maintainer scripts run with DPKG_ROOT set.
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg_root=(dpkg --root="$root" --log=/dev/null --force-script-chrootless --force-depends --force-not-root)
"${dpkg_root[@]}" --install "$package"
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' varonte-api)" = "install ok installed" ] ||
  fail "not installed"
[ -d "$root/var/lib/varonte-api" ] && [ -d "$root/var/log/varonte-api" ] || fail "postinst made no data or log folder"
[ "$(stat -c %a "$root/etc/varonte-api/config.ini")" = 640 ] || fail "config.ini is readable by everyone"

# The installed program, headless, on the packaged sandbox: the shipped configuration with the
# scratch root in front of its folders.
config=$root/test-config.ini
sed -e "s|/var/lib/varonte-api|$root/var/lib/varonte-api|" -e "s|/usr/share/varonte-api|$root/usr/share/varonte-api|g" \
    -e "s|/var/log/varonte-api|$root/var/log/varonte-api|" "$root/etc/varonte-api/config.ini" > "$config"
output=$root/server.out
"$root/usr/bin/varonte-api" --headless --port 0 --config "$config" >"$output" 2>&1 &
server=$!
port=
for _ in $(seq 1 300); do
  port=$(sed -n 's/^Listening on port \([0-9]*\)$/\1/p' "$output")
  [ -n "$port" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$output"; fail "the installed program did not start"; }
  sleep 0.1
done
[ -n "$port" ] || { cat "$output"; fail "the installed program never listened"; }
answer=$(curl -sS -u SANDBOX:sandbox "http://127.0.0.1:$port/api/rest/TVaronte/GetDate")
grep -Eq '^"[0-9]{2}\\?/[0-9]{2}\\?/[0-9]{4}"$' <<<"$answer" || fail "GetDate answered: $answer"
[ -f "$root/var/lib/varonte-api/homo_verdalis.db" ] || fail "the sandbox's data file is not under /var/lib/varonte-api"
kill "$server"
wait "$server" || fail "the program did not stop cleanly"
server=
grep -q 'GetDate' "$root/var/log/varonte-api/access.log" || fail "no access log line under /var/log/varonte-api"
rm -f "$config" "$output"

# Removal keeps the configuration; purge leaves nothing of the package.
"${dpkg_root[@]}" --remove varonte-api
[ -f "$root/etc/varonte-api/config.ini" ] || fail "remove took the configuration"
[ ! -e "$root/usr/lib/varonte-api/varonte-api" ] || fail "remove left the program"
"${dpkg_root[@]}" --purge varonte-api
left=$(cd "$root" && find . -path ./var/lib/dpkg -prune -o -print | grep -v '^\.$' | grep -E 'varonte' || true)
[ -z "$left" ] || fail "purge left: $left"
echo "package test passed: $package"
