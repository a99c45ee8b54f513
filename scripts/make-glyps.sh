#!/bin/sh
# Makes the "glyps" folder of button pictures from the Tango icon theme (public domain,
# Debian package tango-icon-theme). Each file holds two 16x16 images side by side: the normal
# picture and the one for a disabled button (grey, faded).
#   scripts/make-glyps.sh OUTPUT_FOLDER [TANGO_FOLDER]
set -eu
out=${1:?output folder}
tango=${2:-/usr/share/icons/Tango}
size=16
src="$tango/${size}x${size}"
if command -v convert >/dev/null 2>&1; then IM=convert; else echo "make-glyps: ImageMagick convert missing" >&2; exit 1; fi
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# file name | Tango icon (or "draw:" for the few pictures Tango has not)
table='
lockshut.bmp|actions/system-lock-screen.png
annulla.bmp|actions/process-stop.png
edit.bmp|apps/accessories-text-editor.png
filesave.bmp|actions/document-save.png
property.bmp|actions/document-properties.png
Insert.bmp|actions/list-add.png
Copy.bmp|actions/edit-copy.png
fileNew.bmp|actions/document-new.png
calendar.bmp|apps/office-calendar.png
conferma.bmp|draw:check
calculat.bmp|apps/accessories-calculator.png
print.bmp|actions/document-print.png
arrow1ur.bmp|actions/go-jump.png
show.bmp|actions/document-print-preview.png
cut.bmp|actions/edit-cut.png
abort.bmp|actions/system-log-out.png
retry.bmp|actions/view-refresh.png
redo.bmp|actions/edit-redo.png
mailBox.bmp|actions/mail-send-receive.png
Erase.bmp|actions/edit-clear.png
Report.bmp|mimetypes/x-office-document.png
Group.bmp|actions/format-indent-more.png
ZoomIn.bmp|draw:zoomin
ZoomOut.bmp|draw:zoomout
Import.bmp|actions/document-open.png
Export.bmp|mimetypes/x-office-spreadsheet.png
gears.bmp|categories/preferences-system.png
monitor.bmp|devices/video-display.png
arrow1d.bmp|actions/go-down.png
arrow1u.bmp|actions/go-up.png
'

echo "$table" | while IFS='|' read -r name icon; do
  [ -n "$name" ] || continue
  normal="$tmp/normal.png"
  case "$icon" in
    draw:check)
      $IM -size ${size}x${size} xc:none -stroke '#4e9a06' -strokewidth 3 -fill none \
          -draw 'polyline 2,8 6,12 14,3' "$normal" ;;
    draw:zoomin)
      $IM "$src/actions/system-search.png" -stroke '#204a87' -strokewidth 2 \
          -draw 'line 3,6 9,6' -draw 'line 6,3 6,9' "$normal" ;;
    draw:zoomout)
      $IM "$src/actions/system-search.png" -stroke '#204a87' -strokewidth 2 \
          -draw 'line 3,6 9,6' "$normal" ;;
    *)
      if [ ! -f "$src/$icon" ]; then echo "make-glyps: missing $src/$icon" >&2; exit 1; fi
      $IM "$src/$icon" -resize ${size}x${size} "$normal" ;;
  esac
  $IM "$normal" \( "$normal" -colorspace Gray -channel A -evaluate multiply 0.45 +channel \) \
      +append -define bmp:format=bmp4 "BMP:$out/$name"
done
