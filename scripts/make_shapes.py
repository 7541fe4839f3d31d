#!/usr/bin/env python3
"""Writes the family of input shapes for one reader of outside files, each just under a size:

    scripts/make_shapes.py READER BYTES FOLDER

READER is a fuzz target's name (ini_xml, order_file, skin_picture, ...). Every shape that makes sense for
the reader's format goes into FOLDER/<shape>, and its name is printed, one per line, in the order of
SHAPES. scripts/shape_table.sh runs each file through the reader's Release replayer; the inputs are what
the replayer takes (the settings map's replayer enciphers the plain text itself).
"""
import struct
import sys
import zlib

# Many tiny records, many distinct names, one long line or value, deep nesting, many attributes on one
# element, CR LF line ends, lone CR line ends, and two long fields of one record.
SHAPES = ["tiny", "names", "long", "deep", "attrs", "crlf", "cr", "fields"]


PIECE = 1 << 20


def times(unit, count):
    """unit count times, in pieces of about PIECE bytes."""
    per = max(1, PIECE // len(unit))
    while count > 0:
        k = min(per, count)
        yield unit * k
        count -= k


def repeat(head, unit, tail, n):
    """head, then unit as many times as fit, then tail: at most n bytes."""
    yield head
    yield from times(unit, max(0, (n - len(head) - len(tail)) // len(unit)))
    yield tail


def distinct(head, tail, n, make):
    """head, then make(0), make(1), ... as long as they fit, then tail: at most n bytes."""
    yield head
    left = n - len(head) - len(tail)
    i = 0
    while True:
        batch = [make(j) for j in range(i, i + 4096)]
        size = sum(map(len, batch))
        if size > left:
            for part in batch:
                if len(part) > left:
                    break
                left -= len(part)
                yield part
            break
        left -= size
        i += len(batch)
        yield b"".join(batch)
    yield tail


def nested(head, opening, closing, tail, n):
    depth = max(0, (n - len(head) - len(tail)) // (len(opening) + len(closing)))
    yield head
    yield from times(opening, depth)
    yield from times(closing, depth)
    yield tail


def long_value(head, tail, n, fill=b"x"):
    yield head
    yield from times(fill, max(0, n - len(head) - len(tail)))
    yield tail


def lines(head, tail, n, end):
    """Distinct short records, one a line, with the given line end."""
    return distinct(head, tail, n, lambda i: b"k%d=%d" % (i, i) + end)


# The configuration store's XML form (configuration and device files): sections are elements of <INI>,
# entries their attributes.
def config_xml(n):
    head = b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<INI>\n'
    tail = b"</INI>\n"
    return {
        "tiny": lambda: repeat(head, b'<a k=""/>', tail, n),
        "names": lambda: distinct(head, tail, n, lambda i: b'<s%d k=""/>' % i),
        "long": lambda: long_value(head + b'<a k="', b'"/>\n' + tail, n),
        "deep": lambda: nested(head, b"<a>", b"</a>", tail, n),
        "attrs": lambda: distinct(head + b"<a", b"/>\n" + tail, n, lambda i: b' k%d=""' % i),
        "crlf": lambda: distinct(head, tail, n, lambda i: b'<s%d k=""/>\r\n' % i),
        "cr": lambda: distinct(head, tail, n, lambda i: b'<s%d k=""/>\r' % i),
    }


# The profile form: "[section]" lines and "key=value" lines.
def profile(n):
    return {
        "tiny": lambda: repeat(b"[OPTIONS]\n", b"a=\n", b"", n),
        "names": lambda: distinct(b"", b"", n, lambda i: b"[s%d]\nk=1\n" % i),
        "long": lambda: long_value(b"[OPTIONS]\nCONTROL=", b"\n", n, b"1"),
        "attrs": lambda: lines(b"[OPTIONS]\n", b"", n, b"\n"),
        "crlf": lambda: lines(b"[OPTIONS]\r\n", b"", n, b"\r\n"),
        "cr": lambda: lines(b"[OPTIONS]\r", b"", n, b"\r"),
    }


# The settings map's plain text: <sid> names and <map> tables of <adj> rows.
def settings_map(n):
    head = b'<?xml version="1.0" encoding="UTF-8"?>\n<sgmap mapver="12" product="Brevoxa" sgmapver="1.0.3">\n'
    tail = b"</sgmap>\n"
    table = b'<map table="1" name="Bass" offset="-5">\n'
    sid = lambda end: lambda i: b'<sid name="N%d" id="%X"/>' % (i, 0x1000 + i % 0x1000) + end
    return {
        "tiny": lambda: repeat(head + table, b"<adj/>", b"</map>\n" + tail, n),
        "names": lambda: distinct(head, tail, n, sid(b"\n")),
        "long": lambda: long_value(head + table + b'<adj sid="PEQ1_LIFT" type="relative" val="',
                                   b'0"/>\n</map>\n' + tail, n),
        "deep": lambda: nested(head, b"<map>", b"</map>", tail, n),
        "attrs": lambda: distinct(head + b"<sid", b' name="A" id="1000"/>\n' + tail, n,
                                  lambda i: b' a%d=""' % i),
        "crlf": lambda: distinct(head, tail, n, sid(b"\r\n")),
        "cr": lambda: distinct(head, tail, n, sid(b"\r")),
        "fields": lambda: repeat(head + table,
                                 b'<adj sid="PEQ1_LIFT" type="relative" val="-3,-2.4,-1.8,-1.2,-0.6,0,0.6,'
                                 b'1.2,1.8,2.4,3"/>\n', b"</map>\n" + tail, n),
    }


# The preset file's text form: a title line, then "id:value" lines.
def preset_text(n):
    head = b"TS8800 PRESET FILE:Text Preset:\n"
    return {
        "tiny": lambda: repeat(head, b"4097:1\n", b"", n),
        "names": lambda: distinct(head, b"", n, lambda i: b"%d:1\n" % i),
        "long": lambda: long_value(head + b"4097:", b"\n", n, b"1"),
        "crlf": lambda: repeat(head.replace(b"\n", b"\r\n"), b"4097:1\r\n", b"", n),
        "cr": lambda: repeat(head.replace(b"\n", b"\r"), b"4097:1\r", b"", n),
    }


# Folder order files: one preset file name a line.
def order_file(n):
    return {
        "tiny": lambda: repeat(b"", b"a\n", b"", n),
        "names": lambda: distinct(b"", b"", n, lambda i: b"Preset %d.kr770x\n" % i),
        "long": lambda: long_value(b"", b".kr770x\n", n),
        "crlf": lambda: repeat(b"", b"a\r\n", b"", n),
        "cr": lambda: repeat(b"", b"a\r", b"", n),
    }


# Preset packages: a 16-byte header, then entries (tag, name length, data length, name, complemented data).
def package_entry(name):
    """An entry of no data."""
    return struct.pack("<HHI", 0xABCD, len(name), 0) + name


def preset_package(n):
    head = struct.pack("<I", 0xAAAABBBB) + bytes(12)
    # The longest path a package may name: folders of one letter, then a preset file.
    deep_folder = b"d/" * ((1023 - len(b"p00000000.kr770x")) // 2)
    return {
        "tiny": lambda: repeat(head, package_entry(b"a.kr770x"), b"", n),
        "names": lambda: distinct(head, b"", n, lambda i: package_entry(b"p%d.kr770x" % i)),
        # One entry as large as the package: a file the program never reads, so only its copy costs.
        "long": lambda: long_value(head + struct.pack("<HHI", 0xABCD, 9, n - len(head) - 17) + b"notes.txt",
                                   b"", n, b"\xff"),
        "deep": lambda: distinct(head, b"", n, lambda i: package_entry(deep_folder + b"p%08d.kr770x" % i)),
    }


# Firmware images: header lines up to "ENDHEADER", then the image.
def firmware(n):
    signature = b"PELLMASTON KR770X UPGRADE"
    end = b"ENDHEADER\r\n"
    half = (n - 64) // 2
    return {
        "tiny": lambda: repeat(signature + b"\n", b"A\n", end, n),
        "names": lambda: distinct(signature + b"\n", end, n, lambda i: b"L%d\n" % i),
        "long": lambda: long_value(b"PELLMASTON ", b" UPGRADE\n" + end, n),
        "crlf": lambda: repeat(signature + b"\r\n", b"A\r\n", end, n),
        "cr": lambda: repeat(signature + b"\r", b"A\r", b"ENDHEADER\r", n),
        "fields": lambda: [signature + b"\nBUILD:", b"x" * half, b"\nAPVER:", b"x" * half, b"\n" + end],
    }


# Style sheets: rules of selectors and declarations.
def style_sheet(n):
    return {
        "tiny": lambda: repeat(b"", b"a{}", b"", n),
        "names": lambda: distinct(b"", b"", n, lambda i: b"#n%d{color:red}\n" % i),
        "long": lambda: long_value(b'QLabel{font-family:"', b'"}\n', n),
        "deep": lambda: nested(b"QWidget{color:", b"(", b")", b"}\n", n),
        "attrs": lambda: distinct(b"QWidget{", b"}\n", n, lambda i: b"p%d:1;" % i),
        "crlf": lambda: distinct(b"", b"", n, lambda i: b"#n%d{color:red}\r\n" % i),
        "cr": lambda: distinct(b"", b"", n, lambda i: b"#n%d{color:red}\r" % i),
    }


# Skin descriptions and their entity files: elements of the skin grammar.
def skin_body(head, tail, n):
    color = lambda end: lambda i: b'<color id="c%d" rgb="000000"/>' % i + end
    return {
        "tiny": lambda: repeat(head, b'<color id="c" rgb="0"/>', tail, n),
        "names": lambda: distinct(head, tail, n, color(b"\n")),
        "long": lambda: long_value(head + b'<label id="T"><position x="2" y="2" w="80" h="16"/><text value="',
                                   b'" x="1" y="1"/></label>' + tail, n),
        "deep": lambda: nested(head, b'<container id="c">', b"</container>", tail, n),
        "attrs": lambda: distinct(head + b'<color id="c" rgb="000000"', b"/>" + tail, n,
                                  lambda i: b' a%d=""' % i),
        "crlf": lambda: distinct(head, tail, n, color(b"\r\n")),
        "cr": lambda: distinct(head, tail, n, color(b"\r")),
    }


def skin_document(n):
    return skin_body(b'<?xml version="1.0"?>\n<skin>\n', b"</skin>\n", n)


def skin_entity(n):
    return skin_body(b"", b"\n", n)


# Skin pictures: a PNG declaring as many pixels as the decode budget allows (the most decoding one file
# may ask for), its size made up by ancillary chunks.
def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def skin_picture(n):
    width, height = 3200, 3840  # 64 panels of 800 x 240
    signature = b"\x89PNG\r\n\x1a\n"
    header = png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    row = b"\x00" + bytes(width * 4)
    pixels = png_chunk(b"IDAT", zlib.compress(row * height, 9))
    end = png_chunk(b"IEND", b"")
    head = signature + header
    tail = pixels + end
    return {
        "tiny": lambda: repeat(head, png_chunk(b"prVt", b""), tail, n),
        "names": lambda: distinct(head, tail, n, lambda i: png_chunk(b"tEXt", b"k%d\x00v" % i)),
        "long": lambda: [head, png_chunk(b"prVt", bytes(n - len(head) - len(tail) - 12)), tail],
    }


# Skin files: a 16-byte "SKIN" header, then entries (tag, name size with its zero, data size, name, data).
def skin_entry(name):
    """An entry of no data."""
    return struct.pack("<HHI", 0x4A47, len(name) + 1, 0) + name + b"\x00"


def skin_file(n):
    head = struct.pack("<I", 0x4E494B53) + bytes(12)
    return {
        "tiny": lambda: repeat(head, skin_entry(b"a"), b"", n),
        "names": lambda: distinct(head, b"", n, lambda i: skin_entry(b"f%d" % i)),
        "long": lambda: long_value(head + struct.pack("<HHI", 0x4A47, 9, n - len(head) - 17) + b"skin.xml\x00",
                                   b"", n, b"\x00"),
    }


READERS = {
    "ini_xml": config_xml,
    "device_file": config_xml,
    "profile": profile,
    "sg_maps": settings_map,
    "preset_file": preset_text,
    "order_file": order_file,
    "preset_package": preset_package,
    "firmware": firmware,
    "style_sheet": style_sheet,
    "skin_document": skin_document,
    "skin_entity": skin_entity,
    "skin_picture": skin_picture,
    "skin_file": skin_file,
}


def main():
    if len(sys.argv) != 4 or sys.argv[1] not in READERS:
        sys.stderr.write("usage: make_shapes.py READER BYTES FOLDER  (READER: %s)\n" % " ".join(READERS))
        return 2
    reader, size, folder = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    shapes = READERS[reader](size)
    for name in SHAPES:
        if name not in shapes:
            continue
        written = 0
        with open("%s/%s" % (folder, name), "wb") as out:
            for piece in shapes[name]():
                out.write(piece)
                written += len(piece)
        if written > size:
            sys.stderr.write("%s %s: %d bytes, over %d\n" % (reader, name, written, size))
            return 1
        print(name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
