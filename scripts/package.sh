#!/usr/bin/env bash
# Builds the Debian package of the headless service: build/package/varonte-api_<version>_<arch>.deb
#
#   /usr/lib/varonte-api/          the program with its web files (pages, Swagger UI, charts)
#   /usr/bin/varonte-api           link to the program
#   /usr/share/varonte-api/sandbox the sandbox ERP's definition and demo data
#   /etc/varonte-api/config.ini    the configuration (a conffile: edits survive upgrades)
#   /var/lib/varonte-api           the sandbox's data files, the server's state (made by postinst)
#   /var/log/varonte-api           the access log, rotated by the server (made by postinst)
#   /lib/systemd/system/varonte-api.service
#
# The program is built without the Qt window: a server needs no desktop stack.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
[ "${VARONTE_SKIP_DEPS:-0}" = 1 ] || scripts/install-deps.sh

build=build/package-build
out=build/package
stage=$out/root
version=$(sed -n 's/^set(VARONTE_API_VERSION \([^)]*\))$/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
[ -n "$version" ] || { echo "package: no VARONTE_API_VERSION in CMakeLists.txt" >&2; exit 1; }

# Debian's hardening flags (fortify, stack protector, relro, bind now).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARONTE_BUILD_TESTS=OFF \
      -DVARONTE_BUILD_GUI=OFF \
      -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
      -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$build" -j2

rm -rf "$stage"
umask 022
lib=$stage/usr/lib/varonte-api
share=$stage/usr/share/varonte-api
doc=$stage/usr/share/doc/varonte-api
mkdir -p "$lib" "$share" "$doc" "$stage/usr/bin" "$stage/etc/varonte-api" \
         "$stage/lib/systemd/system" "$stage/usr/share/man/man1" "$stage/DEBIAN"

# The program folder as the build leaves it, but for what lives elsewhere in the package.
cp -r "$build/bin/." "$lib/"
rm -rf "$lib/sandbox" "$lib/config.ini"
cp -r "$build/bin/sandbox" "$share/sandbox"
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$lib/varonte-api"
ln -s ../lib/varonte-api/varonte-api "$stage/usr/bin/varonte-api"
# New sessions read the config.ini beside the program: the same file as the service's.
ln -s /etc/varonte-api/config.ini "$lib/config.ini"

# The shipped configuration with the package's folders in place of the program folder's.
sed -e 's|^DataFile=sandbox/|DataFile=/var/lib/varonte-api/|' \
    -e 's|sandbox/\([a-z_]*\.sql\)|/usr/share/varonte-api/sandbox/\1|g' \
    deploy/config.ini > "$stage/etc/varonte-api/config.ini"
printf '\n; The server rotates its own access log ([Log] MaxSizeMB, MaxFiles).\n[Log]\nAccessLog=/var/log/varonte-api/access.log\n\n; The addresses from which each user name logged in (known_addresses.txt).\n[Security]\nStateFolder=/var/lib/varonte-api\n' \
    >> "$stage/etc/varonte-api/config.ini"
grep -q '^DataFile=/var/lib/varonte-api/' "$stage/etc/varonte-api/config.ini" ||
    { echo "package: deploy/config.ini has no sandbox DataFile to move" >&2; exit 1; }

# The unit of deploy/ with the package's user and folders.
sed -e 's|^ExecStart=.*|ExecStart=/usr/bin/varonte-api --headless --config /etc/varonte-api/config.ini|' \
    -e 's|^WorkingDirectory=.*|WorkingDirectory=/var/lib/varonte-api|' \
    -e 's|^User=.*|User=varonte-api|' -e 's|^Group=.*|Group=varonte-api|' \
    -e 's|^Documentation=.*|Documentation=man:varonte-api(1)|' \
    -e '/^# Install steps:/d' \
    deploy/varonte-api.service > "$stage/lib/systemd/system/varonte-api.service"

date=$(date -R -u -d "@$(git log -1 --format=%ct 2>/dev/null || date +%s)")
sed -e "s|@VERSION@|$version|" -e "s|@DATE@|$date|" deploy/debian/changelog.in | gzip -9n > "$doc/changelog.gz"
cp deploy/debian/copyright "$doc/copyright"
gzip -9n < README.md > "$doc/README.md.gz"
gzip -9n < deploy/debian/varonte-api.1 > "$stage/usr/share/man/man1/varonte-api.1.gz"

cp deploy/debian/conffiles deploy/debian/postinst deploy/debian/prerm deploy/debian/postrm "$stage/DEBIAN/"
chmod 755 "$stage/DEBIAN/postinst" "$stage/DEBIAN/prerm" "$stage/DEBIAN/postrm"

# Dependencies from the program's shared libraries (dpkg-shlibdeps reads a debian/control).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/debian"
printf 'Source: varonte-api\n\nPackage: varonte-api\nArchitecture: any\n' > "$work/debian/control"
depends=$(cd "$work" && dpkg-shlibdeps -O "$top/$lib/varonte-api" | sed -n 's/^shlibs:Depends=//p')
[ -n "$depends" ] || { echo "package: dpkg-shlibdeps found no dependencies" >&2; exit 1; }

installed_size=$(du -sk --exclude=DEBIAN "$stage" | cut -f1)
sed -e "s|@VERSION@|$version|" -e "s|@ARCH@|$arch|" -e "s|@DEPENDS@|$depends|" \
    -e "s|@INSTALLED_SIZE@|$installed_size|" deploy/debian/control.in > "$stage/DEBIAN/control"
(cd "$stage" && find . -type f ! -path './DEBIAN/*' ! -path './etc/*' -printf '%P\0' | sort -z |
    xargs -0 md5sum > DEBIAN/md5sums)

package=$out/varonte-api_${version}_${arch}.deb
rm -f "$out"/*.deb
dpkg-deb --root-owner-group -Zxz --build "$stage" "$package" >/dev/null
echo "$package"
