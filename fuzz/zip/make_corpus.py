#!/usr/bin/env python3
"""Writes the seed archives of the zip reader fuzz target into fuzz/corpus/zip_reader/."""
import io
import os
import stat
import zipfile

out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "corpus", "zip_reader")
os.makedirs(out, exist_ok=True)


def archive_bytes(entries, compression=zipfile.ZIP_DEFLATED, **kw):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", compression, **kw) as z:
        for e in entries:
            info, data = e if isinstance(e[0], zipfile.ZipInfo) else (zipfile.ZipInfo(e[0]), e[1])
            info.compress_type = compression
            z.writestr(info, data)
    return buf.getvalue()


def archive(name, entries, compression=zipfile.ZIP_DEFLATED, **kw):
    data = archive_bytes(entries, compression, **kw)
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)
    return data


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


def patched(name, source, change):
    data = bytearray(source)
    change(data)
    with open(os.path.join(out, name), "wb") as f:
        f.write(bytes(data))


def central(data, entry):
    """Where the central record of `entry` begins."""
    i = data.find(b"PK\x01\x02")
    while i >= 0:
        n = data[i + 28] | data[i + 29] << 8
        if data[i + 46:i + 46 + n] == entry:
            return i
        i = data.find(b"PK\x01\x02", i + 4)
    raise ValueError(entry)


def point_at(target, extra):
    """KLAVERN.PNT's central record made to point at the local entry of `target` (plus `extra`)."""
    def change(data):
        a, k = central(data, target), central(data, b"KLAVERN.PNT")
        offset = int.from_bytes(data[a + 42:a + 46], "little") + extra
        data[k + 42:k + 46] = offset.to_bytes(4, "little")
    return change


def utf8_flag(data):
    for sig, at in ((b"PK\x03\x04", 7), (b"PK\x01\x02", 9)):
        i = data.find(sig)
        while i >= 0:
            data[i + at] |= 0x08
            i = data.find(sig, i + 4)


stored = archive_bytes([("ALDATZ.DAT", b" " * 622), ("KLAVERN.PNT", b"5a\x01\x00\x01" * 2)], zipfile.ZIP_STORED)
# Two central records on one local entry, and one pointing into another's data.
patched("overlap_same_local.zip", stored, point_at(b"ALDATZ.DAT", 0))
patched("overlap_in_data.zip", stored, point_at(b"ALDATZ.DAT", 30 + 10 + 100))
# Control characters in a stored name: read as code page 437 by libzip, and marked as UTF-8.
control = archive("control_char.zip", [("ALDATZ.DAT", b"x"), ("J\x01_5a_01_Berg_1.RTF", b"{\\rtf1 x}"),
                                       ("a\nb.DAT", b"y")])
patched("control_char_utf8.zip", control, utf8_flag)
