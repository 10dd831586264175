#!/usr/bin/env python3
"""Walks a controller image written by the build, independently of its C++
code: walk_image.py <ctrl>.bin <ctrl>.image.bin <program GUID> <subroutine GUID>.
Prints every fault found and exits 1 when there was one."""
import sys

from imagewalk import check, crc, report, u16, u32


def main():
    image = open(sys.argv[1], 'rb').read()
    framed = open(sys.argv[2], 'rb').read()
    guids = sys.argv[3:5]

    # The main table.
    check(u32(image, 0) == 128, 'user-area information is not at 128')
    for off in (8, 12, 20, 24, 32, 36, 60, 64, 80, 84):
        check(u32(image, off) == 0xFFFFFFFF, 'main table offset %d is not -1' % off)
    check(u32(image, 56) == 500, 'watchdog is not 500')
    check(u32(image, 88) == 1, 'hardware-difference flag is not 1')
    check(image[92:128] == b'\xff' * 36, 'bytes 92 to 127 are not 0xFF')

    # The user-area information and its checksum.
    check(u32(image, 128) == crc(image[132:152]), 'user-area checksum differs')
    check(u16(image, 132) == 16 and u16(image, 134) == 1, 'user-area head')

    # The programs table, headers and code.
    fat = u32(image, 4)
    check(fat % 4 == 0, 'programs table not aligned')
    check(u16(image, fat) == 1, 'programs table version')
    counts = [u16(image, fat + 8 + 2 * i) for i in range(3)]
    n = sum(counts)
    check(u16(image, fat + 2) == 16 + 4 * n, 'programs table size')
    check(counts == [2, 0, 0], 'program counts %r' % counts)
    headers = [u32(image, fat + 16 + 4 * i) for i in range(n)]
    codes = []
    for i, h in enumerate(headers):
        check(h % 4 == 0, 'header %d not aligned' % i)
        hsize = u16(image, h + 2) + 2
        total = u16(image, h)
        guid = image[h + 4:h + 36].decode('utf-16-le')
        check(guid == guids[i][:32].ljust(32)[:16], 'header %d GUID %r' % (i, guid))
        code = image[h + hsize:h + total]
        check(code[-2:] == b'\xff\xff', 'code %d does not end with ff ff' % i)
        codes.append((h + hsize, code))
    program_code = codes[0][1]
    check(program_code[0:2] == b'\x00\x00' and program_code[4:6] == b'\x12\x00',
          'program code does not start 00 00 xx xx 12 00')
    call = program_code.find(b'\x0e\x00', 12)
    check(call >= 0 and u32(program_code, call + 2) == headers[1], 'call not patched with the subroutine header')
    sub_address, sub_code = codes[1]
    check(sub_code[4:6] == b'\x30\x00', 'subroutine does not start with a jump')
    target = u32(sub_code, 6)
    check(sub_address < target < sub_address + len(sub_code), 'jump target outside the subroutine')

    # The hardware table header with its port and rack records.
    hw = u32(image, 16)
    check(u16(image, hw) == 1 and u16(image, hw + 2) == 76, 'hardware header H is not 76')
    ports = u32(image, hw + 8)
    rack = u32(image, hw + 12)
    check(ports == hw + 76, 'serial-port section address')
    check((rack - ports) % 28 == 0 and rack > ports, 'serial-port records')
    records = 0
    while u16(image, rack + 6 * records) != 0xFFFF and records < 64:
        records += 1
    check(records == 3, 'rack records %d' % records)
    # The CPU's own digital inputs, outputs and analog inputs are the only
    # module sections of the scan.
    for off in range(16, 52, 4):
        present = off in (16, 20, 24)
        check((u32(image, hw + off) != 0xFFFFFFFF) == present,
              'hardware slot %d is %s' % (off, 'empty' if present else 'not -1'))

    # The file-system table closes the image.
    fst = u32(image, 28)
    check(len(image) == fst + 128, 'image does not end at the file-system table + 128')
    check(u16(image, fst + 4) == 122 and u16(image, fst + 8) == 0, 'file-system table head')

    # The framed copy.
    check(u32(framed, 0) == len(image), 'framed length')
    check(u32(framed, 4) == crc(image), 'framed checksum')
    check(framed[8:] == image, 'framed image differs')

    return report()


if __name__ == '__main__':
    sys.exit(main())
