#!/usr/bin/env python3
"""Writes the seed archives of the zip reader fuzz target into fuzz/corpus/zip_reader/."""
import io
import os
import stat
import zipfile

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus", "zip_reader")
os.makedirs(out, exist_ok=True)


def archive(name, entries, compression=zipfile.ZIP_DEFLATED, **kw):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", compression, **kw) as z:
        for e in entries:
            info, data = e if isinstance(e[0], zipfile.ZipInfo) else (zipfile.ZipInfo(e[0]), e[1])
            info.compress_type = compression
            z.writestr(info, data)
    with open(os.path.join(out, name), "wb") as f:
        f.write(buf.getvalue())
    return buf.getvalue()


flat = archive("flat_deflated.zip", [("ALDATZ.DAT", b" " * 622), ("KLAVERN.PNT", b"5a\x01\x00\x01" * 2),
                                     ("J_5a_01_M\u00fcller_1.rtf", b"{\\rtf1\\ansi Text}")])
archive("flat_stored.zip", [("A.DAT", b"abc"), ("B.DAT", b"")], zipfile.ZIP_STORED)
archive("traversal.zip", [("../evil.txt", b"1"), ("/abs/evil.txt", b"2"), ("C:\\win\\evil.txt", b"3"),
                          ("sub/../../evil.txt", b"4"), ("..", b"5")])
archive("folders.zip", [("Daten_J25_1234_5a/", b""), ("Daten_J25_1234_5a/ALDATZ.DAT", b"x" * 100),
                        ("Daten_J25_1234_5a\\KLAVERN.PNT", b"y"), ("ALDATZ.DAT", b"z")])
archive("traversal_after_good.zip", [("ok.DAT", b"ok"), ("sub/ok.rtf", b"ok"), ("sub/../x", b"1")])
link = zipfile.ZipInfo("link")
link.create_system = 3
link.external_attr = (stat.S_IFLNK | 0o777) << 16
archive("symlink.zip", [(link, b"/etc/passwd"), ("ok.txt", b"ok")])
archive("empty.zip", [])
buf = io.BytesIO()
with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
    with z.open("zip64.txt", "w", force_zip64=True) as f:
        f.write(b"z" * 4096)
with open(os.path.join(out, "zip64.zip"), "wb") as f:
    f.write(buf.getvalue())
with open(os.path.join(out, "truncated.zip"), "wb") as f:
    f.write(flat[: len(flat) // 2])
damaged = bytearray(flat)
damaged[40] ^= 0xFF
with open(os.path.join(out, "damaged.zip"), "wb") as f:
    f.write(bytes(damaged))
