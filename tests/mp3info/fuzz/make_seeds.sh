#!/bin/sh
# Seed corpus of the fuzz targets: small MP3 files made by lame and tagged by
# id3v2, mid3v2 and eyeD3, as the tests' fixtures are.
set -e
out=$1
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
python3 - "$tmp/a.wav" <<'PY'
import math, struct, sys
n = 11025 // 3
d = b"".join(struct.pack("<h", int(9000 * math.sin(i / 9.0))) for i in range(n))
hdr = struct.pack("<4sI4s4sIHHIIHH4sI", b"RIFF", 36 + len(d), b"WAVE", b"fmt ", 16, 1, 1,
                  11025, 22050, 2, 16, b"data", len(d))
open(sys.argv[1], "wb").write(hdr + d)
PY
lame --quiet -b 32 "$tmp/a.wav" "$out/cbr.mp3"
lame --quiet -V 5 "$tmp/a.wav" "$out/vbr_xing.mp3"
lame --quiet -b 32 -t "$tmp/a.wav" "$out/cbr_noinfo.mp3"
lame --quiet -b 32 --add-id3v2 --tt Titel --ta 'K\303\274nstler' --tc Kommentar --tn 3 "$tmp/a.wav" "$out/lame_tags.mp3"
cp "$out/cbr.mp3" "$out/id3lib.mp3"
id3v2 -a 'K\303\274nstler' -t Titel -A Album -y 1999 -T 7 -g 17 -c d:Kommentar:deu "$out/id3lib.mp3" >/dev/null
cp "$out/cbr.mp3" "$out/mutagen24.mp3"
mid3v2 -a 'K\303\274nstler' -t 'Gr\303\274\303\237e' -c 'desc:Kommentar:eng' "$out/mutagen24.mp3" >/dev/null
cp "$out/cbr.mp3" "$out/eyed3_utf16.mp3"
eyeD3 -Q --to-v2.3 --encoding utf16 -t 'Gr\303\274\303\237e' -a Wer "$out/eyed3_utf16.mp3" >/dev/null 2>&1
cp "$out/cbr.mp3" "$out/eyed3_v1.mp3"
eyeD3 -Q -1 -t Titel -a Wer -n 4 -G Rock "$out/eyed3_v1.mp3" >/dev/null 2>&1
