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
# A comment of empty text with a description (eyeD3's library writes it in UTF-16).
cp "$out/cbr.mp3" "$out/eyed3_empty_comment.mp3"
/usr/bin/python3 -c 'import sys, eyed3
f = eyed3.load(sys.argv[1]); f.initTag(version=(2, 3, 0))
f.tag.title = "Titel"; f.tag.comments.set("", "Beschr")
f.tag.save(encoding="utf16")' "$out/eyed3_empty_comment.mp3" >/dev/null 2>&1
# Our rating frame followed by a Windows player's private frame.
cp "$out/cbr.mp3" "$out/mutagen_priv_player.mp3"
/usr/bin/python3 -c 'import sys
from mutagen.id3 import ID3, TIT2, PRIV
t = ID3(); t.add(TIT2(encoding=0, text="Titel"))
t.add(PRIV(owner="", data=b"SONBRIX\xa13\xa1Jazz"))
t.add(PRIV(owner="WM/MediaClassPrimaryID", data=bytes(range(100, 116))))
t.save(sys.argv[1], v2_version=4)' "$out/mutagen_priv_player.mp3"
# An ID3v2.4 tag with a footer before lame's frames.
python3 - "$out/cbr.mp3" "$out/v24_footer.mp3" <<'PY'
import sys
text = b"\x03Titel"
frame = b"TIT2" + bytes([0, 0, 0, len(text)]) + b"\0\0" + text
head = bytes([4, 0, 0x10, 0, 0, 0, len(frame)])
audio = open(sys.argv[1], "rb").read()
open(sys.argv[2], "wb").write(b"ID3" + head + frame + b"3DI" + head + audio)
PY
