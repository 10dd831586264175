#!/usr/bin/env python3
"""Writes the table of system-library opcodes that the simulator decodes.

The libraries under data/lib/system are what the build compiles calls
from; this reads the same documents, so an opcode's parameters are never
written down twice. Usage: system_opcodes.py <data/lib/system> <output.inc>
"""
import os
import sys
import xml.etree.ElementTree as ET

BUILD_TYPES = {
    "": "pbAddress",
    "length": "pbLength",
    "address+length": "pbAddressAndLength",
    "length+address": "pbLengthAndAddress",
    "elementLength+address": "pbElementLengthAndAddress",
}
TYPES = ["BOOL", "BYTE", "WORD", "DWORD", "INT", "UINT", "DINT", "UDINT", "REAL", "TIME",
         "TIME_OF_DAY", "DATE", "DATE_AND_TIME", "STRING", "ANY"]


def text(element, name, default=""):
    child = element.find(name)
    return child.text.strip() if child is not None and child.text else default


def type_name(name):
    return "st" + (name if name in TYPES else "Other")


def interfaces(root):
    for folder, _, files in sorted(os.walk(root)):
        kind = os.path.basename(folder)
        if kind not in ("functions", "functionblocks"):
            continue
        for name in sorted(files):
            if name.endswith(".xml"):
                for interface in ET.parse(os.path.join(folder, name)).getroot().iter("interface"):
                    yield kind == "functionblocks", interface


def main():
    root, output = sys.argv[1], sys.argv[2]
    rows, params = [], []
    for block, interface in interfaces(root):
        definitions = interface.find("parameters/definition").findall("parameter")
        for variant in interface.find("parameters/types").findall("type"):
            opcode = int(text(variant, "opcode"))
            types = [p for p in variant.findall("parameter") if p.find("dataType") is not None]
            first = len(params)
            for definition, kind in zip(definitions, types):
                build = text(kind, "buildType") or text(definition, "buildType")
                params.append("{%s, %s, %d, %s, %s}" % (
                    "true" if text(definition, "direction") == "out" else "false",
                    "true" if text(definition, "multiple") == "true" else "false",
                    int(text(definition, "max", "0")), BUILD_TYPES[build], type_name(text(kind, "dataType"))))
            variant_type = next((text(t, "dataType") for t in types[1:] if text(t, "dataType") != "BOOL"),
                                text(types[1], "dataType") if len(types) > 1 else "BOOL")
            names = [text(d, "name") for d in definitions]
            enable = [names.index(text(interface, key)) if text(interface, key) in names else -1
                      for key in ("enableIn", "enableOut")]
            rows.append('{%d, "%s", %s, %s, %d, %s, %d, %d, %d, %d, %d}' % (
                opcode, text(interface, "name"), type_name(variant_type), "true" if block else "false",
                int(text(interface, "autoEnable", "0")),
                "true" if text(interface, "acceptConstant") == "true" else "false", first, len(params) - first,
                enable[0], enable[1], int(text(interface, "maximum_id", "-1"))))
    rows.sort(key=lambda row: int(row[1:row.index(",")]))
    with open(output + ".tmp", "w") as out:
        out.write("// Generated from data/lib/system by cmake/system_opcodes.py: do not edit.\n")
        out.write("inline constexpr TSystemOpcodeParam SystemOpcodeParams[] = {\n")
        out.write("".join("    %s,\n" % p for p in params))
        out.write("};\ninline constexpr TSystemOpcode SystemOpcodeTable[] = {\n")
        out.write("".join("    %s,\n" % r for r in rows))
        out.write("};\n")
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    main()
