#!/usr/bin/python3
# mutagen's whole view of an MP3's ID3v2 tag, as JSON on stdout:
# {"version": "2.3", "frames": {"<HashKey>": {"<field>": "<value>", ...}}}
# with every field of every frame except the text encoding (so a text read
# from Latin-1 equals the same text read from UTF-16); bytes as hex (long
# ones by length and SHA-256).
# mutagen_frames.py <file> [v23]: with v23 the tag is read as mutagen
# converts it to ID3v2.3 (an ID3v2.2 tag's frames under their 2.3 names).
import hashlib
import json
import sys

from mutagen.id3 import ID3, ID3NoHeaderError


def value(v):
    if isinstance(v, bytes):
        if len(v) > 256:
            return "%d bytes, sha256 %s" % (len(v), hashlib.sha256(v).hexdigest())
        return v.hex()
    if isinstance(v, (list, tuple)):
        return [value(x) for x in v]
    return str(v)


def main(path, mode):
    out = {"version": "", "frames": {}}
    try:
        if mode == "v23":
            tags = ID3(path, translate=True, v2_version=3, load_v1=False)
        else:
            tags = ID3(path, translate=False, load_v1=False)
        out["version"] = "%d.%d" % (tags.version[0], tags.version[1])
        for f in tags.values():
            fields = {}
            for spec in f._framespec + f._optionalspec:
                if spec.name == "encoding":
                    continue
                fields[spec.name] = value(getattr(f, spec.name, None))
            out["frames"][f.HashKey] = fields
    except ID3NoHeaderError:
        pass
    json.dump(out, sys.stdout, ensure_ascii=True, sort_keys=True)


main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "")
