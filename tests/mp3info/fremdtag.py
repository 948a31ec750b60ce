#!/usr/bin/python3
# Tags an MP3 the way other programs do, with mutagen, for the tests of what a
# save keeps: fremdtag.py <case> <file>. Cases:
#   utf16-23   ID3v2.3, texts in UTF-16 (punctuation, Cyrillic)
#   latin1-23  ID3v2.3, texts in Latin-1
#   utf8-24    ID3v2.4, texts in UTF-8, the year in TDRC
#   versteckt  ID3v2.4 with only frames the editor does not show: cover, date, POPM
# Each but the last holds a 300 KB cover, lyrics, ReplayGain and MusicBrainz
# TXXX, UFID, POPM, TPE2, TPOS, a described COMM beside the comment and
# another program's PRIV.
import sys

from mutagen.id3 import (ID3, APIC, COMM, PRIV, POPM, TALB, TCON, TDRC, TIT2, TPE1, TPE2, TPOS,
                         TRCK, TXXX, TYER, UFID, USLT, TCOM, TENC, WXXX)

case, path = sys.argv[1], sys.argv[2]
# A cover of 300 KB that is no valid JPEG beyond its first bytes: what counts is that it stays.
cover = b"\xff\xd8\xff\xe0" + bytes((i * 7 + 3) % 256 for i in range(300 * 1024))
t = ID3()
if case == "versteckt":
    t.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="", data=cover))
    t.add(TDRC(encoding=3, text="2011-03-04"))
    t.add(POPM(email="rating@winamp.com", rating=196, count=3))
    t.save(path, v2_version=4)
    sys.exit(0)

if case == "utf16-23":
    enc, version = 1, 3
    title = "Live \u2013 \u201eHier\u201c \u2026 2\u00d7 \u20ac \u00a9\u00ae"
    artist = "\u041a\u0430\u0442\u044e\u0448\u0430 \u2014 Don\u2019t"
    album = "Caf\u00e9 \u2018Noir\u2019"
    lyrics = "Erste Zeile\nZweite Zeile \u2013 \u043a\u043e\u043d\u0435\u0446"
elif case == "latin1-23":
    enc, version = 0, 3
    title = "Gr\u00fc\u00dfe \u00a9 \u00ae \u00d7 \u00b0 \u00b1 \u00bd"
    artist = "Sigur R\u00f3s"
    album = "M\u00f6we"
    lyrics = "Erste Zeile\nZweite Zeile"
elif case == "utf8-24":
    enc, version = 3, 4
    title = "\u0391\u03b8\u03ae\u03bd\u03b1 \u2013 \u201cNight\u201d \u2026 \u20ac"
    artist = "\u65e5\u672c \U0001F3B5 \u00c6\u00d8\u00c5"
    album = "\u041f\u0435\u0441\u043d\u0438"
    lyrics = "Zeile eins\nZeile zwei \u2014 \u03c4\u03ad\u03bb\u03bf\u03c2"
else:
    sys.exit("unknown case " + case)

t.add(TIT2(encoding=enc, text=title))
t.add(TPE1(encoding=enc, text=artist))
t.add(TALB(encoding=enc, text=album))
t.add(TRCK(encoding=0, text="3/12"))
t.add(TCON(encoding=enc, text="Pop"))
t.add(TCOM(encoding=enc, text="Komponist"))
t.add(TENC(encoding=enc, text="LAME 3.100"))
t.add(WXXX(encoding=0, desc="", url="http://example.org/"))
if version == 4:
    t.add(TDRC(encoding=enc, text="2004-05-06"))
else:
    t.add(TYER(encoding=enc, text="2004"))
t.add(TPE2(encoding=enc, text="Albumk\u00fcnstler"))
t.add(TPOS(encoding=enc, text="1/2"))
# Lines end in LF alone, as most taggers write them.
t.add(COMM(encoding=enc, lang="deu", desc="", text="Mein Kommentar\nzweite Zeile"))
t.add(COMM(encoding=enc, lang="eng", desc="Beschreibung", text="Beschriebener Text"))
t.add(USLT(encoding=enc, lang="deu", desc="", text=lyrics))
t.add(TXXX(encoding=enc, desc="replaygain_track_gain", text="-6.52 dB"))
t.add(TXXX(encoding=enc, desc="replaygain_track_peak", text="0.988553"))
t.add(TXXX(encoding=enc, desc="MusicBrainz Album Id", text="0c3a3a0e-8c5b-4e0f-9a0e-123456789abc"))
t.add(UFID(owner="http://musicbrainz.org", data=b"5f0b1d4c-0000-4000-8000-0123456789ab"))
t.add(POPM(email="rating@winamp.com", rating=196, count=7))
t.add(PRIV(owner="WM/MediaClassPrimaryID", data=bytes(range(16))))
t.add(APIC(encoding=0, mime="image/jpeg", type=3, desc="Cover", data=cover))
t.save(path, v2_version=version)
