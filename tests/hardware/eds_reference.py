#!/usr/bin/env python3
"""What an EDS file says, read with configparser, independently of the
workbench's parser: one line per PDO and per object entry.

usage: eds_reference.py FILE.eds
  rx|tx <communication index> <enabled 0|1> <mapping value>...
  object <index> <sub-index>      (the object lists, sorted as text)
"""
import configparser
import sys


def main():
    eds = configparser.ConfigParser(interpolation=None, strict=False)
    eds.optionxform = str
    with open(sys.argv[1], encoding='latin-1') as f:
        eds.read_file(f)
    names = list(eds.sections())
    info = eds['DeviceInfo']
    optional = [int(eds['OptionalObjects'][str(n)], 16)
                for n in range(1, int(eds['OptionalObjects']['SupportedObjects']) + 1)]

    def pdo_lines(tag, count, comm_base, map_base):
        comm = [i for i in optional if comm_base <= i <= comm_base + 0xFF]
        mapping = [i for i in optional if map_base <= i <= map_base + 0xFF]
        for k in range(count):
            section = '%04X' % mapping[k]
            n = int(eds[section + 'sub0']['DefaultValue'], 0)
            values = [eds['%ssub%X' % (section, i)]['DefaultValue'][2:].upper() for i in range(1, n + 1)]
            print(' '.join([tag, '%04X' % comm[k], '1' if n > 0 else '0'] + values))

    pdo_lines('rx', int(info['NrOfRXPDO']), 0x1400, 0x1600)
    pdo_lines('tx', int(info['NrOfTXPDO']), 0x1800, 0x1A00)
    entries = []
    for lst in ('MandatoryObjects', 'OptionalObjects', 'ManufacturerObjects'):
        if lst in eds:
            entries += [eds[lst][str(n)].lower() for n in range(1, int(eds[lst]['SupportedObjects']) + 1)]
    for entry in sorted(entries):
        index = int(entry, 16)
        section = '%04X' % index
        if section not in eds:
            continue
        print('object %04X 0' % index)
        if int(eds[section].get('SubNumber', '0'), 0) > 0:
            for name in names[names.index(section) + 1:]:
                if section not in name.upper():
                    break
                print('object %04X %d' % (index, int(name.upper().split('SUB', 1)[1], 16)))


if __name__ == '__main__':
    main()
