"""Pixel size of a PNG, JPEG or JPEG-2000 file from its header (None when unreadable)."""
import struct


def _png(data):
    if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
        return struct.unpack(">II", data[16:24])
    return None


def _jpeg(data):
    if data[:2] != b"\xff\xd8":
        return None
    i = 2
    while i + 4 <= len(data):
        if data[i] != 0xFF:
            return None
        marker = data[i + 1]
        if marker in (0xD8, 0x01) or 0xD0 <= marker <= 0xD7:
            i += 2
            continue
        length = struct.unpack(">H", data[i + 2:i + 4])[0]
        if 0xC0 <= marker <= 0xCF and marker not in (0xC4, 0xC8, 0xCC):
            h, w = struct.unpack(">HH", data[i + 5:i + 9])
            return w, h
        i += 2 + length
    return None


def _jp2(data):
    # JP2 container: the image header box "ihdr" inside "jp2h" holds height then width.
    at = data.find(b"ihdr")
    if data[4:8] == b"jP  " and at >= 4:
        h, w = struct.unpack(">II", data[at + 4:at + 12])
        return w, h
    if data[:4] == b"\xff\x4f\xff\x51":  # bare codestream: SIZ marker
        xs, ys, x0, y0 = struct.unpack(">IIII", data[8:24])
        return xs - x0, ys - y0
    return None


def picture_size(path):
    try:
        with open(path, "rb") as f:
            data = f.read(1 << 16)
    except OSError:
        return None
    for reader in (_png, _jpeg, _jp2):
        try:
            size = reader(data)
        except struct.error:  # a header cut short
            size = None
        if size:
            return tuple(size)
    return None
