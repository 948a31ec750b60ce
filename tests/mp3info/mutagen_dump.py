#!/usr/bin/python3
# Reports what mutagen reads from an MP3 file, as JSON on stdout:
# {"version": "2.3", "frames": {"TIT2": "...", ...}, "v1": {...}}
# Text lists are joined with NUL as mutagen keeps them; the last frame of an
# id wins.
import json
import sys

from mutagen.id3 import ID3, ID3NoHeaderError, ParseID3v1


def frame_text(f):
    fid = f.FrameID
    if fid == "WXXX":
        return f.url
    if fid == "PRIV":
        return f.data.decode("latin-1")
    if fid == "COMM":
        return "\0".join(str(t) for t in f.text)
    if hasattr(f, "text"):
        return "\0".join(str(t) for t in f.text)
    return None


def main(path):
    out = {"version": "", "frames": {}, "comm": {}, "v1": {}}
    try:
        tags = ID3(path, translate=False, v2_version=4)
        out["version"] = "%d.%d" % (tags.version[0], tags.version[1])
        for f in tags.values():
            t = frame_text(f)
            if t is not None:
                out["frames"][f.FrameID] = t
            if f.FrameID == "COMM":
                out["comm"] = {"lang": f.lang, "desc": f.desc}
    except ID3NoHeaderError:
        pass
    with open(path, "rb") as fh:
        data = fh.read()
    if len(data) >= 128 and data[-128:-125] == b"TAG":
        v1 = ParseID3v1(data[-128:])
        if v1:
            for k, f in v1.items():
                if f.FrameID == "TCON":
                    out["v1"]["TCON"] = "\0".join(f.genres)
                else:
                    out["v1"][f.FrameID] = "\0".join(str(t) for t in f.text)
    json.dump(out, sys.stdout, ensure_ascii=True)


main(sys.argv[1])
