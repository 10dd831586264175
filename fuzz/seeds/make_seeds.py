#!/usr/bin/env python3
"""Makes the seed corpora of the fuzz targets.

usage: make_seeds.py EXAMPLE.qrj SEED_SOURCE_DIR OUT_DIR

The archive target starts from the example project itself (the build adds
small projects saved by the workbench), each document
target from the example's entries of its kind (decrypted with the default
archive password), and the string targets from the sections of
strings.txt (one seed a line).
"""
import os
import re
import shutil
import sys
import zipfile

PASSWORD = b"QTW382HB XN47;"

# Document target -> what its entries' names end with.
DOCUMENTS = {
    "doc_tasks": ".tasks.xml",
    "doc_app": ".app.xml",
    "doc_datatype": ".xml",  # data types are picked by root below
    "doc_variables": ".xml",
    "doc_rungs": ".xml",
    "doc_hardware": ".hardware.xml",
    "doc_globaldb": ".xml",
    "doc_recipes": ".recipes.xml",
    "doc_accesspath": ".access_path.xml",
    "doc_hmi": ".hmi.xml",
    "doc_hmiscreens": ".hmi_screens.xml",
    "doc_graphs": ".graphs.xml",
    "doc_opc": ".opc.xml",
    "doc_watch": "watch.xml",
    "xmlplain": ".xml",
}
# Targets fed by the root element rather than the entry name.
ROOTS = {
    "doc_datatype": "data_type",
    "doc_variables": "variables",
    "doc_rungs": "rungs",
    "doc_globaldb": "area",
    "doc_app": "app",
    "doc_pou": "pou",
}


def root_of(data):
    """The name of a document's root element."""
    match = re.search(rb"<([A-Za-z_][\w.-]*)", re.sub(rb"<[?!][^>]*>", b"", data[:400]))
    return match.group(1).decode() if match else None


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# Code of one program for the interpreter target (after its even first
# byte): contacts, coils, the result stack, a jump, and system blocks.
INTERPRETER_CODE = [
    [0x0000, 0x1000, 0x0012, 0x1001],
    [0x0000, 0x1000, 0x0000, 0x1002, 0x0002, 0x1003, 0x000C, 0x0013, 0x1004, 0x0012, 0x1005],
    [0x0006, 0x1000, 0x0030, 0x00B4, 0x0000, 0x002C, 0x1001, 0x0031, 0x0009, 0x1002, 0x001C, 0x1003],
    # TON: constants word, EN placeholder, IN, PT, ENO placeholder, Q, ET, instance
    [0x0400, 0xFFFF, 0xFFFF, 0x1000, 0x2000, 0xFFFF, 0x1001, 0x2004, 0x0000, 0x0031],
    # ADD INT: constants word, EN, count 2 of 2 bytes, IN1, IN2, ENO, OUT
    [0x0100, 0xFFFF, 0x1000, 0x0002, 0x0002, 0x2000, 0x2002, 0x1001, 0x2004, 0x0031],
    # DIV INT with a literal divisor 0
    [0x0111, 0xFFFB, 0x1000, 0x2000, 0x0000, 0x1001, 0x2004],
    [0x000C, 0x000D, 0x000F],
    # Loops back to the code's start (0x00D2 in the wrapping image) over a
    # MOVE of 32 KB, and over a FIND of a 32 KB text whose result lands in
    # the searched-for text's end: the watchdog weighs the bytes.
    [0x0187, 0xFFFF, 0xFFFF, 0x0000, 0x8000, 0xFFFF, 0x8000, 0x8000, 0x0031, 0x0030, 0x00D2, 0x0000],
    [0x0605, 0xFFFF, 0xFFFF, 0x0000, 0x8000, 0x8000, 0x8000, 0xFFFF, 0xFFFC, 0x0031, 0x0030, 0x00D2, 0x0000],
    # A found input: MUL UDINT of two 0xFFFFFFFF, whose product passes 63 bits
    [0x0400, 0x0408, 0x0404, 0x0424, 0x0404, 0xFF04, 0x8700, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x010F,
     0x00FE, 0x0404, 0x0404, 0x0004, 0x0400, 0x0404, 0x0004, 0x0003, 0x0000, 0x0400, 0x0406, 0x0404, 0xFF04,
     0x8700, 0x0000, 0x0800, 0x040A, 0x0000, 0x0004, 0x0000, 0x8700, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000],
    # A found input: a MOVE of an empty constant while no constant exists
    [0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0004, 0x0000, 0x000D, 0x0000, 0x0000, 0x000D, 0x0010,
     0x0000, 0x000D, 0x1000, 0x000D, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0004, 0x0000, 0x000D, 0x0000,
     0x0000, 0x000D, 0x0000, 0x000D, 0x0010, 0x0000, 0x000D, 0x000D, 0x0000, 0x0000, 0x0000, 0x000D, 0x0000,
     0x0000, 0x000D, 0x0000, 0x100D, 0x0010, 0x0000, 0x000D, 0x000D, 0x0010, 0x0000, 0x000D, 0x0000, 0x0000,
     0x0010, 0x000D, 0x0010, 0x0000, 0x000D, 0x0000, 0x000D, 0x0000, 0x000D, 0x0010, 0x0000, 0x000D, 0x0000,
     0x000D],
]


def crc16(data):
    """CRC-16/MODBUS as the wire protocol computes it (count mod 256)."""
    covered = len(data) % 256 or 256
    crc = 0xFFFF
    for byte in data[:covered]:
        crc ^= byte
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
    return crc


def frame(command, payload=b"", net_id=1):
    """A request as it goes on the wire: delimited, checked, escaped."""
    body = bytes([net_id, command]) + payload
    crc = crc16(body)
    body += bytes([crc >> 8, crc & 0xFF])
    escaped = bytearray()
    for byte in body:
        if byte in (0x50, 0x5C, 0x5D):
            escaped += bytes([0x50, {0x50: 0x00, 0x5C: 0x0C, 0x5D: 0x0D}[byte]])
        else:
            escaped.append(byte)
    return b"\x5c" + bytes(escaped) + b"\x5d"


def be32(value):
    return value.to_bytes(4, "big")


def be16(value):
    return value.to_bytes(2, "big")


def le32(value):
    return value.to_bytes(4, "little")


def le16(value):
    return value.to_bytes(2, "little")


def boot_image():
    """A small image whose main table's sections all lie inside it: a rack
    of two boards, two initial values, a project name, a file table."""
    image = bytearray(b"\xff" * 0x3C0)
    for field in range(0, 92, 4):
        image[field:field + 4] = le32(0xFFFFFFFF)
    for field, at in ((16, 0x100), (28, 0x340), (68, 0x300), (72, 0x200)):
        image[field:field + 4] = le32(at)
    image[0x100:0x110] = le16(1) + le16(76) + le32(0) + le32(0xFFFFFFFF) + le32(0x140)
    image[0x140:0x14E] = bytes([0x11, 1, 1, 0, 0, 0, 0x21, 2, 1, 1, 0, 1, 0xFF, 0xFF])
    records = le16(0x100) + le16(3) + b"\x11\x22\x33\xff" + le16(0x104) + le16(2) + b"\x44\x55"
    image[0x200:0x200 + 10 + len(records)] = le32(0) + le16(4 + len(records)) + le16(1) + le16(2) + records
    image[0x300:0x340] = b"Packer".ljust(32) + b"{0F3C}".ljust(32)
    image[0x340:0x34C] = le32(0) + le16(0x7A) + le16(1) + le16(0) + le16(0xFFFF)
    return bytes(image)


# The simulator's request seeds: after the first byte (odd: an image to
# boot follows, with its length), the peer's stream of requests.
SIM_SRAM = 0x20100000
SIM_REQUESTS = {
    "read_info": frame(4),
    "read_write_ram": frame(1, be32(SIM_SRAM + 0x2000) + be16(4) + b"\x5c\x5d\x50\x01")
    + frame(0, be32(SIM_SRAM + 0x2000) + be16(4)) + frame(21, be32(SIM_SRAM + 0x2000) + be16(192)),
    "flash": frame(11) + frame(6, be32(0x20100000) + be32(1)) + frame(8, be32(0x20100010) + be16(3) + b"abc")
    + frame(9, be32(0x20100000) + be16(16)) + frame(7, be32(SIM_SRAM) + be32(0x20000000) + be32(8)),
    "modes": frame(2) + frame(3) + frame(12) + frame(20, be32(0xBE00AA01)) + frame(23),
    "clock": frame(10, bytes([13, 11]) + be16(2026) + bytes([10, 20, 30])) + frame(15),
    "slaves": frame(16, be32(0) + bytes([1, 0, 0])) + frame(16, be32(0) + be16(0) + be16(0x800)),
    "online": frame(17, be32(20) + be32(SIM_SRAM + 0x100) + be32(16) + le16(1) + le16(1) + le16(0x10) + le16(2)
    + b"\x01\x02") + frame(18) + frame(19),
    "fill_and_garbage": frame(14, be32(SIM_SRAM) + be32(64) + b"\xaa") + b"\x5c\x50\x07\x5d\x00\x5c\x5c" + frame(4),
    "shutdown": frame(13) + frame(4),
}


def eds_seeds(source, out):
    """The EDS target starts from the test fixture's EDS and variations of
    it: no object lists, a mapping object left out, huge counts, and a
    sub-section repeated after another object."""
    fixtures = os.path.join(source, "..", "..", "tests", "fixtures", "canopen")
    folder = os.path.join(out, "eds")
    for name in sorted(os.listdir(fixtures)):
        if name.lower().endswith(".eds"):
            with open(os.path.join(fixtures, name), "rb") as f:
                text = f.read()
            write(folder, name, text)
            write(folder, "no_lists_" + name, re.sub(rb"SupportedObjects=\d+", b"SupportedObjects=0", text))
            write(folder, "huge_counts_" + name,
                  text.replace(b"NrOfRXPDO=2", b"NrOfRXPDO=99999").replace(b"DefaultValue=2\r\n",
                                                                           b"DefaultValue=0x7FFFFFFF\r\n", 1))
            write(folder, "no_mapping_" + name, text.replace(b"[1600sub1]", b"[unused]"))
            write(folder, "repeated_" + name, text + b"\r\n[1018sub1]\r\nDefaultValue=0x12345678\r\n")


def upload_replies(size):
    """A controller's answers to an upload of a project source of `size`
    bytes (at most 384): the file table, the flash configuration and the
    source, each reply a length byte and the payload."""
    def reply(payload):
        return bytes([len(payload)]) + payload

    def block(data):
        return reply(be16(len(data)) + data)

    table = 0x100
    answers = [block(le32(table)), block(le16(1)), block(le16(1)), block(le16(0)), block(le32(0x80000)),
               block(le32(size)), reply(be16(22) + be16(64) + be16(16))]
    source = bytes((i * 7) % 251 for i in range(size))
    for at in range(0, size, 192):
        answers.append(block(source[at:at + 192]))
    return b"".join(answers)


def main():
    example, source, out = sys.argv[1:4]
    # Seeds of an earlier run that are no longer made must not stay.
    if os.path.isdir(out):
        for name in os.listdir(out):
            if os.path.isdir(os.path.join(out, name)):
                shutil.rmtree(os.path.join(out, name))
    with open(example, "rb") as f:
        write(os.path.join(out, "archive"), "example.qrj", f.read())
    with zipfile.ZipFile(example) as z:
        z.setpassword(PASSWORD)
        entries = {n: z.read(n) for n in z.namelist()}
    for target, suffix in DOCUMENTS.items():
        folder = os.path.join(out, target)
        for name, data in entries.items():
            root = ROOTS.get(target)
            if root is not None:
                if root_of(data) != root:
                    continue
            elif not name.endswith(suffix):
                continue
            write(folder, re.sub(r"[^A-Za-z0-9_.]", "_", name), data)
    for target, root in ROOTS.items():
        if target in DOCUMENTS:
            continue
        for name, data in entries.items():
            if root_of(data) == root:
                write(os.path.join(out, target), re.sub(r"[^A-Za-z0-9_.]", "_", name), data)
    for index, words in enumerate(INTERPRETER_CODE):
        code = b"".join(w.to_bytes(2, "little") for w in words)
        write(os.path.join(out, "interpreter"), "code_%02d" % index, b"\x00" + code)
    for name, requests in SIM_REQUESTS.items():
        write(os.path.join(out, "simrequests"), name, b"\x00" + requests)
    # The spreadsheet target starts from the export's golden workbooks.
    golden = os.path.join(source, "..", "..", "tests", "fixtures", "exchange")
    for name in sorted(os.listdir(golden)):
        if name.endswith(".xls"):
            with open(os.path.join(golden, name), "rb") as f:
                write(os.path.join(out, "spreadsheet"), name, f.read())
    eds_seeds(source, out)
    # The Intel HEX target starts from the conversion's fixtures.
    firmware = os.path.join(source, "..", "..", "tests", "fixtures", "firmware")
    for name in sorted(os.listdir(firmware)):
        if name.endswith(".hex"):
            with open(os.path.join(firmware, name), "rb") as f:
                write(os.path.join(out, "intelhex"), name, f.read())
    write(os.path.join(out, "uploadreply"), "source_300", upload_replies(300))
    write(os.path.join(out, "uploadreply"), "no_table", upload_replies(0)[:6])
    image = boot_image()
    write(os.path.join(out, "simrequests"), "boot", b"\x01" + le16(len(image)) + image + frame(4) + frame(23))
    section = None
    count = 0
    with open(os.path.join(source, "strings.txt"), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            match = re.fullmatch(r"\[(\w+)\]", line)
            if match:
                section, count = match.group(1), 0
            elif section and line and not line.startswith("#"):
                count += 1
                data = line.replace("\\n", "\n").encode("utf-8")
                write(os.path.join(out, section), "%s_%03d" % (section, count), data)


if __name__ == "__main__":
    main()
