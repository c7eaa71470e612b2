#!/usr/bin/env bash
# The checks of the installed game and of its Debian package, one per ctest test (see
# CMakeLists.txt beside this file). Each prints what is wrong and exits 1.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

need() {
  command -v "$1" >/dev/null 2>&1 || fail "$1 is missing (scripts/setup installs $2)"
}

# The width and height a PNG file says it has, as "W H"; fails on anything but a PNG.
png_size() {
  local file=$1
  [ -f "$file" ] || fail "$file is missing"
  local signature
  signature=$(od -An -tx1 -N8 "$file" | tr -d ' \n')
  [ "$signature" = "89504e470d0a1a0a" ] || fail "$file is not a PNG file"
  local b
  read -r -a b < <(od -An -tu1 -j16 -N8 "$file")
  echo "$(((b[0] << 24) | (b[1] << 16) | (b[2] << 8) | b[3])) $(((b[4] << 24) | (b[5] << 16) | (b[6] << 8) | b[7]))"
}

# The files every install holds, below its prefix (or /usr in the package).
installed_files() {
  local id=$1
  echo bin/seafinds
  echo share/seafinds/finds.json
  echo share/applications/seafinds.desktop
  echo "share/metainfo/$id.metainfo.xml"
  echo share/man/man6/seafinds.6.gz
  for size in $ICON_SIZES; do echo "share/icons/hicolor/${size}x${size}/apps/seafinds.png"; done
}

what=$1
shift
case $what in
  install)  # BUILD PREFIX
    build=$1 prefix=$2
    rm -rf "$prefix"
    cmake --install "$build" --prefix "$prefix" >/dev/null
    ;;

  layout)  # PREFIX APP_ID
    prefix=$1 id=$2
    while read -r file; do
      [ -f "$prefix/$file" ] || fail "the install has no $file"
    done < <(installed_files "$id")
    [ -x "$prefix/bin/seafinds" ] || fail "bin/seafinds cannot be run"
    for size in $ICON_SIZES; do
      got=$(png_size "$prefix/share/icons/hicolor/${size}x${size}/apps/seafinds.png")
      [ "$got" = "$size $size" ] || fail "the ${size}x${size} icon is $got pixels"
    done
    gzip -t "$prefix/share/man/man6/seafinds.6.gz" || fail "the man page is not a sound gzip file"
    ;;

  screenshot)  # PREFIX BUILT_PROGRAM WORK
    prefix=$1 built=$2 work=$3
    rm -rf "$work"
    mkdir -p "$work/home"
    # From a folder of its own, with a home of its own: nothing of the build is near.
    cd "$work"
    run() {
      env HOME="$work/home" XDG_DATA_HOME= SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
        "$1" --screenshot "$2" --screenshot-frame 30 --seed 5 --width 270 --height 480 \
        2>"$2.err" || fail "$1 exited with $?: $(cat "$2.err")"
    }
    run "$prefix/bin/seafinds" installed.png
    run "$built" built.png
    [ "$(png_size installed.png)" = "270 480" ] || fail "the installed game's picture is $(png_size installed.png)"
    cmp -s installed.png built.png || fail "the installed game drew another frame than the built one"
    [ -z "$(ls -A "$work/home")" ] || fail "a screenshot left files in the home directory"
    ;;

  manpage)  # PREFIX
    prefix=$1
    page=$(gzip -dc "$prefix/share/man/man6/seafinds.6.gz")
    # Every option the program knows is described (roff writes a hyphen as \-).
    plain=${page//\\-/-}
    help=$(SDL_VIDEODRIVER=offscreen "$prefix/bin/seafinds" --help)
    options=$(grep -o -- '--[a-z][a-z-]*' <<<"$help" | sort -u)
    [ -n "$options" ] || fail "--help lists no options"
    for option in $options; do
      grep -q -- "$option" <<<"$plain" || fail "the man page does not describe $option"
    done
    if command -v groff >/dev/null 2>&1; then
      warnings=$(groff -man -Tutf8 -ww -z <<<"$page" 2>&1)
      [ -z "$warnings" ] || fail "groff finds faults in the man page: $warnings"
    fi
    ;;

  deb)  # BUILD WORK APP_ID
    build=$1 work=$2 id=$3
    need dpkg-deb dpkg
    rm -rf "$work"
    mkdir -p "$work"
    cpack -G DEB -B "$work" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
      fail "cpack failed: $(cat "$work/cpack.log")"
    debs=("$work"/*.deb)
    [ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
    deb=${debs[0]}
    contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
    while read -r file; do
      grep -qx "./usr/$file" <<<"$contents" || fail "the package has no /usr/$file"
    done < <(installed_files "$id")
    [ "$(dpkg-deb -f "$deb" Package)" = seafinds ] || fail "the package is not named seafinds"
    [ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in the games section"
    depends=$(dpkg-deb -f "$deb" Depends)
    [ -n "$depends" ] || fail "the package depends on nothing"
    if grep -Eq -- '-dev([ ,(]|$)' <<<"$depends"; then
      fail "the package depends on development packages: $depends"
    fi
    for runtime in libsdl2-2.0-0 libc6 fonts-dejavu-core; do
      grep -q "$runtime" <<<"$depends" || fail "the package does not depend on $runtime: $depends"
    done
    ;;

  *)
    fail "unknown check '$what'"
    ;;
esac
