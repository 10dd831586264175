#!/usr/bin/env python3
"""Checks the CANopen network file of the CANopen fixture project: one
master (node id 127, 250 kbit/s, heartbeat of its own at 200 ms) with the
fixture device as node 5, mandatory, as its specification sets it.

usage: walk_canopen.py FILE.bin          the file a single build wrote
       walk_canopen.py IMAGE --slave     the buffer of the image's slave
                                         record (chassis line)
The expected PDO COB-IDs follow the predefined connection set of CiA 301,
computed here from the node id. Exits 0 when every check holds."""
import struct
import sys

from imagewalk import check, crc, report, u16, u32

NODE = 5
MASTER = 127

# The fixture's PDOs: (direction, communication index, mapping values).
RECEIVE = [(0x1400, [0x62000108, 0x62000208], True), (0x1401, [], False)]
TRANSMIT = [(0x1800, [0x60000108, 0x60000208], True), (0x1801, [0x64010110], True)]


def cob_id(direction, number):
    """CiA 301 predefined connection set: RPDO n at 0x200 + 0x100 (n-1),
    TPDO n at 0x180 + 0x100 (n-1), plus the node id."""
    return (0x200 if direction == 0 else 0x180) + 0x100 * number + NODE


def expected_sdos():
    rows = [(0x1005, 0, 0), (0x100C, 0, 0), (0x100D, 0, 0), (0x1014, 0, 0x80 + NODE),
            (0x1016, 1, (127 << 16) + 500), (0x1016, 2, 10 << 16), (0x1016, 3, 127 << 16), (0x1017, 0, 250)]
    for direction, pdos in ((0, RECEIVE), (1, TRANSMIT)):
        for number, (index, mappings, enabled) in enumerate(pdos):
            cob = cob_id(direction, number)
            rows.append((index, 1, cob | 0x80000000))
            if not enabled:
                continue
            rows.append((index, 2, 255))
            if direction == 1:
                rows += [(index, 3, 0), (index, 5, 0)]
            rows.append((index + 0x200, 0, 0))
            rows += [(index + 0x200, k + 1, value) for k, value in enumerate(mappings)]
            rows += [(index + 0x200, 0, len(mappings)), (index, 1, cob)]
    rows.append((0x2000, 1, 0x10))
    return rows


def check_network_file(data):
    check(u32(data, 0) == len(data) - 8, 'length %d of %d bytes' % (u32(data, 0), len(data)))
    check(u32(data, 4) == crc(data[8:]), 'checksum')
    master, pdos, nodes, producer = data[8:12]
    check((master, pdos, nodes, producer) == (MASTER, 3, 1, MASTER),
          'master, PDO count, node count, producer: %s' % list(data[8:12]))
    check(u32(data, 12) == 200 and u32(data, 16) == 250000, 'heartbeat time and baud rate')
    check(u32(data, 20) == 0 and u32(data, 24) == 0, 'no SYNC')
    check(u16(data, 28) == 68 and u16(data, 32) == 68 + 16 * pdos, 'table offsets')
    check(data[36] == 0x80 | NODE and data[37:68] == bytes(31), 'node table %s' % data[36:40].hex())
    enabled = [(0, n, p) for n, p in enumerate(RECEIVE) if p[2]] + [(1, n, p) for n, p in enumerate(TRANSMIT) if p[2]]
    for k, (direction, number, (index, mappings, _)) in enumerate(enabled):
        record = data[68 + 16 * k:68 + 16 * (k + 1)]
        fields = struct.unpack('<BBBBHHHHI', record)
        length = sum(value & 0xFF for value in mappings) // 8
        check(fields[0] == direction and fields[1] == length and fields[2] == 255,
              'PDO %04X: direction, length, type %s' % (index, fields[:3]))
        check(fields[4] != 0xFFFF, 'PDO %04X has no variable address' % index)
        check(fields[8] == cob_id(direction, number), 'PDO %04X: COB-ID %X' % (index, fields[8]))
    table = u16(data, 32)
    count = u16(data, 30)
    check(len(data) == table + 12 * count, 'SDO table size')
    rows = []
    for k in range(count):
        node, mode, sub, size, index, _, value = struct.unpack_from('<BBBBHHI', data, table + 12 * k)
        check(node == NODE, 'SDO %d: node %d' % (k, node))
        rows.append((index, sub, value))
        if index == 0x2000:
            check(mode == 1 and size == 2, 'user SDO: mode %d, size %d' % (mode, size))
    expected = expected_sdos()
    check(rows == expected, 'SDO rows:\n  %s\nexpected:\n  %s' % (
        ' '.join('%04X.%d=%X' % r for r in rows), ' '.join('%04X.%d=%X' % r for r in expected)))


def slave_buffer(image):
    """The one buffer of the scan list's slave section, checked against
    its record's size and checksum."""
    table = u32(image, 16)
    section = u32(image, table + 40)
    present = section != 0xFFFFFFFF and u16(image, section) == 1
    check(present, 'no slave section of one module')
    if not present:
        return b''
    record = section + 2
    address, size, checksum = u32(image, record + 8), u16(image, record + 12), u32(image, record + 14)
    buffer = image[address:address + size]
    check(size > 0 and crc(buffer) == checksum, 'slave record: size %d, checksum' % size)
    return buffer


def main():
    with open(sys.argv[1], 'rb') as f:
        data = f.read()
    if len(sys.argv) > 2 and sys.argv[2] == '--slave':
        data = slave_buffer(data)
    check(len(data) >= 68, 'no network file: %d bytes' % len(data))
    if len(data) >= 68:
        check_network_file(data)
    return report()


if __name__ == '__main__':
    sys.exit(main())
