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
]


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
