#!/usr/bin/env bash
# An installed copy of the program, as a user gets it: `cmake --install` into a
# temporary prefix, its layout and desktop files checked, and then the program
# started from <prefix>/bin by a user who cannot write into the prefix (nobody
# when the tests run as root; else the prefix is made read-only), with a home
# of its own and no XDG_* variables:
#   --version and --list answer;
#   the window opens a disc, and a SIGTERM closes it with its choices saved
#   in ~/.config/velmora-ripper/Preferences.ini;
#   --rip converts an item, with the user's profile of the same name as a
#   shipped one (another sample rate), and ffprobe reads the file back;
#   nothing in the prefix was changed or added.
#
#   installed_program.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "${1:?usage: installed_program.sh BUILD_DIR SOURCE_DIR}" && pwd)
source_dir=$(cd "${2:?usage: installed_program.sh BUILD_DIR SOURCE_DIR}" && pwd)

window=
tmp=$(mktemp -d /tmp/velmora-installed.XXXXXX)
cleanup() {
  [ -n "$window" ] && kill -KILL "$window" 2>/dev/null
  chmod -R u+w "$tmp" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
step() { echo "-- $*"; }

chmod 755 "$tmp"
prefix=$tmp/prefix
step "cmake --install into $prefix"
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log"

step "the layout"
program_dir=$prefix/lib/velmora-ripper
[ "$(readlink "$prefix/bin/velmora-ripper")" = ../lib/velmora-ripper/velmora-ripper ] ||
  fail "bin/velmora-ripper is not a link to ../lib/velmora-ripper/velmora-ripper"
[ -x "$program_dir/velmora-ripper" ] || fail "no executable in $program_dir"
for file in velmora-windows.so ripdeck.html installed; do
  [ -f "$program_dir/$file" ] || fail "$program_dir/$file is missing"
done
diff <(cd "$source_dir/Profiles" && ls) <(cd "$program_dir/Profiles" && ls) >/dev/null ||
  fail "the installed profiles are not the shipped ones"
[ -f "$prefix/share/man/man1/velmora-ripper.1" ] || fail "no manual page"
desktop=$prefix/share/applications/com.example.velmora.ripper.desktop
metainfo=$prefix/share/metainfo/com.example.velmora.ripper.metainfo.xml
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects $desktop"
grep -qx 'MimeType=application/x-cd-image;' "$desktop" || fail "the desktop entry does not open DVD images"
grep -qx 'Exec=velmora-ripper --open-dvd' "$desktop" || fail "the desktop entry has no Open DVD action"
appstreamcli validate --no-net "$metainfo" >"$tmp/appstream.log" 2>&1 ||
  fail "appstreamcli rejects $metainfo: $(cat "$tmp/appstream.log")"
for size in 16 22 24 32 48 64 128 256; do
  icon=$prefix/share/icons/hicolor/${size}x${size}/apps/velmora-ripper.png
  [ "$(identify -format '%w %h' "$icon")" = "$size $size" ] || fail "$icon is not $size x $size"
  # A picture, not an empty square: a good part of it is opaque.
  opaque=$(convert "$icon" -alpha extract -format '%[fx:mean>0.3]' info:)
  [ "$opaque" = 1 ] || fail "$icon is (nearly) empty"
done
grep -q '<svg' "$prefix/share/icons/hicolor/scalable/apps/velmora-ripper.svg" || fail "no scalable icon"

# The user: one who cannot write into the prefix.
home=$tmp/home
out=$tmp/out
mkdir "$home" "$out"
if [ "$(id -u)" -eq 0 ]; then
  user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  chown nobody:nogroup "$home" "$out"
else
  user=()
  chmod -R a-w "$prefix"
fi
env_of_user=(env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen)
as_user() { "${user[@]}" "${env_of_user[@]}" "$@"; }
as_user test ! -w "$program_dir" || fail "the user can write into $program_dir"
program=$prefix/bin/velmora-ripper

# The test disc, where that user can read it.
cp -r "$build/fixtures/film_pal_169" "$tmp/disc"
chmod -R a+rX "$tmp/disc"
disc=$tmp/disc
tree_before=$(cd "$prefix" && find . -printf '%p %s %m %T@\n' | sort)

step "--version and --list"
[ "$(as_user "$program" --version)" = "velmora-ripper 2.0" ] || fail "--version"
as_user "$program" --list "$disc" >"$tmp/list.json" || fail "--list exits with $?"
{ grep -q '"aspect": "16:9"' "$tmp/list.json" && grep -q '"number": 6' "$tmp/list.json"; } ||
  fail "--list does not list the disc's 16:9 title and its 6 chapters: $(head -c 400 "$tmp/list.json")"

step "the window: opened with the disc, closed by SIGTERM"
"${user[@]}" "${env_of_user[@]}" "$program" "$disc" >"$tmp/window.log" 2>&1 &
window=$!
# The window takes SIGTERM once it catches it (SigCgt holds bit 15); it acts on
# it when its start-up, the disc's opening among it, is done.
caught=0
for _ in $(seq 600); do
  mask=$(awk '/^SigCgt:/ { print $2 }' "/proc/$window/status" 2>/dev/null || true)
  if [ -n "$mask" ] && (((16#$mask >> 14) & 1)); then
    caught=1
    break
  fi
  kill -0 "$window" 2>/dev/null || fail "the window ended by itself: $(cat "$tmp/window.log")"
  sleep 0.1
done
[ "$caught" = 1 ] || fail "the window never got as far as catching SIGTERM"
kill -TERM "$window"
for _ in $(seq 1200); do
  kill -0 "$window" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$window" 2>/dev/null && fail "the window did not close on SIGTERM"
status=0
wait "$window" || status=$?
window=
[ "$status" = 0 ] || fail "the window ended with status $status: $(cat "$tmp/window.log")"
preferences=$home/.config/velmora-ripper/Preferences.ini
[ -f "$preferences" ] || fail "no $preferences: $(cat "$tmp/window.log")"
grep -q "^Last Disc Folder=$disc"$'\r'"\?$" "$preferences" ||
  fail "the preferences do not hold the disc opened: $(cat "$preferences")"

step "--rip with the user's own copy of a shipped profile"
name="Any device - MP4 H.264 AAC"
user_profiles=$home/.local/share/velmora-ripper/Profiles
mkdir -p "$user_profiles"
# The same profile with the sound at 44100 Hz (Sample Rate, choice 0) where
# the shipped one has 48000 Hz.
awk '/^\[/ { section = $0 } section ~ /^\[Sample Rate\]/ && /^Index=/ { $0 = "Index=0\r" } { print }' \
  "$program_dir/Profiles/$name.apf" >"$user_profiles/$name.apf"
rate_choice() { awk '/^\[/ { s = $0 } s ~ /^\[Sample Rate\]/ && /^(Value|Index)=/ { sub(/\r$/, ""); print }' "$1" | paste -sd ' '; }
{ [ "$(rate_choice "$program_dir/Profiles/$name.apf")" = "Value=44100,48000, Index=1" ] &&
  [ "$(rate_choice "$user_profiles/$name.apf")" = "Value=44100,48000, Index=0" ]; } ||
  fail "the shipped profile's Sample Rate is not as this test knows it"
[ "$(id -u)" -eq 0 ] && chown -R nobody:nogroup "$home"
as_user "$program" --rip "$disc" --profile "$name" --items 1@00:00:01-00:00:03 --output "$out" \
  >"$tmp/rip.out" 2>"$tmp/rip.err" || fail "--rip exits with $?: $(cat "$tmp/rip.err")"
file=$(head -n 1 "$tmp/rip.out")
[ -f "$file" ] || fail "--rip names no file it wrote: $(cat "$tmp/rip.out" "$tmp/rip.err")"
[ -d "$home/.cache/velmora-ripper" ] || fail "the work folder is not the user's cache folder"
probe() { ffprobe -v error -select_streams "$1" -show_entries "stream=$2" -of default=noprint_wrappers=1:nokey=1 "$file"; }
[ "$(probe a:0 sample_rate)" = 44100 ] || fail "the sound is at $(probe a:0 sample_rate) Hz, not the user's 44100 Hz"
[ "$(probe v:0 display_aspect_ratio)" = 16:9 ] || fail "the picture is $(probe v:0 display_aspect_ratio), not 16:9"
for stream in v:0 a:0; do
  duration=$(probe "$stream" duration)
  awk -v d="$duration" 'BEGIN { exit !(d > 1.8 && d < 2.2) }' ||
    fail "stream $stream lasts $duration s, not about 2 s"
done

step "nothing written into the prefix"
[ "$(cd "$prefix" && find . -printf '%p %s %m %T@\n' | sort)" = "$tree_before" ] ||
  fail "the prefix changed: $(diff <(echo "$tree_before") <(cd "$prefix" && find . -printf '%p %s %m %T@\n' | sort))"

echo "the installed program works as a user who cannot write into it"
