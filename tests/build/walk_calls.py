#!/usr/bin/env python3
"""Walks the image of the project with block calls, independently of the
build's C++ code:
  walk_calls.py <name>.bin <register> <address> of Counts[0], then of Label
Prints every fault found and exits 1 when there was one."""
import struct
import sys

from imagewalk import check, crc, report, u16, u32


def instance_table(image, at, name, function):
    """The headers and codes of an instance table; checks their layout."""
    check(u32(image, at) == 0 and u16(image, at + 6) == 1 and u16(image, at + 10) == 0xFFFF, name + ' table head')
    n = u16(image, at + 8)
    check(u16(image, at + 4) == 6 + 4 * n, name + ' table size')
    instances = []
    for i in range(n):
        h = u32(image, at + 12 + 4 * i)
        check(h % 4 == 0, '%s header %d not aligned' % (name, i))
        header = u16(image, h + 6) + 6
        total = u16(image, h + 4) + 6
        p = h + 44
        records = u16(image, p)
        p += 2
        for _ in range(records):
            count = u16(image, p + 2)
            p += 4 + count + count % 2
        inputs = u16(image, p)
        p += 2 + 4 * inputs
        if function:
            p += 4  # exactly one output pair
        else:
            outputs = u16(image, p)
            p += 2 + 4 * max(outputs, 1)
        check(p - h == header, '%s header %d ends at %d, its size word says %d' % (name, i, p - h, header))
        code = image[h + header:h + total]
        check(code[-2:] == b'\xff\xff', '%s code %d does not end with ff ff' % (name, i))
        instances.append((h, header, code))
    return instances


def program_codes(image):
    fat = u32(image, 4)
    n = sum(u16(image, fat + 8 + 2 * i) for i in range(3))
    codes = []
    for i in range(n):
        h = u32(image, fat + 16 + 4 * i)
        codes.append(image[h + u16(image, h + 2) + 2:h + u16(image, h)])
    return codes


def main():
    image = open(sys.argv[1], 'rb').read()
    counts_register, counts_address, label_register, label_address = map(int, sys.argv[2:6])

    for off in (8, 12, 24, 32):
        check(u32(image, off) != 0xFFFFFFFF, 'main table offset %d is not set' % off)

    functions = instance_table(image, u32(image, 8), 'function', True)
    check(len(functions) == 2, 'function instances: %d' % len(functions))
    blocks = instance_table(image, u32(image, 12), 'function block', False)
    check(len(blocks) == 2, 'function-block instances: %d' % len(blocks))
    for h, header, code in blocks:
        check(u16(image, h + header - 10) == 2, 'function-block header does not end with 2 output pairs')
    # Motor calls F: the instance declared in Program0 (non-preemptive)
    # uses F's shared instance, the one declared in P2 that of P2's task.
    inner = [u16(code, code.find(b'\xf1\x02\x0b\x00') + 4) for h, header, code in blocks]
    check(inner == [0, 1], 'F called from the Motor instances with indexes %r' % inner)

    # Every call of F: the 11 words of a user function call with a literal
    # first input, then END_LINE; one instance index per task.
    indexes = []
    codes = program_codes(image)
    for code in codes:
        at = code.find(b'\xf1\x02\x0b\x00')
        while at >= 0:
            check(code[at + 6:at + 16] == bytes.fromhex('0200feffffff02000500'), 'call of F: head and first input')
            check(u16(code, at + 16) == 2 and code[at + 22:at + 24] == b'\x31\x00', 'call of F: second input, end')
            indexes.append(u16(code, at + 4))
            at = code.find(b'\xf1\x02\x0b\x00', at + 2)
    check(sorted(indexes) == [0, 1], 'instance indexes of the calls of F: %r' % indexes)
    # ADD on INT: its opcode and the constants control of input 2.
    check(any(bytes.fromhex('0001fbffffff') in code for code in codes), 'no ADD on INT (0x0100)')

    # The recipes binary.
    r = u32(image, 24)
    size = u16(image, r + 4) + 6
    check(u32(image, r) == crc(image[r + 4:r + size]), 'recipes checksum')
    check(u16(image, r + 6) == 1, 'recipes not enabled by the program')
    frames, recipes = u16(image, r + 18), u16(image, r + 20)
    check((frames, recipes) == (2, 3), 'recipes frames/recipes %d/%d' % (frames, recipes))
    check([u16(image, r + 22 + 4 * i + 2) for i in range(frames)] == [10, 6], 'frame sizes')
    offsets = [u16(image, r + 22 + 4 * frames + 2 * i) for i in range(recipes)]
    check(offsets == [0, 20, 40], 'recipe offsets %r' % offsets)
    check(size == 22 + 4 * frames + 2 * recipes, 'recipes size')

    # The big-endian list.
    m = u32(image, 32)
    entries = (u16(image, m + 4) + 6 - 8) // 12
    check(u16(image, m + 6) == 1, 'big-endian list version')
    check(u32(image, m) == crc(image[m + 4:m + 8 + 12 * entries]), 'big-endian checksum')
    found = [struct.unpack_from('<6H', image, m + 8 + 12 * i) for i in range(entries)]
    counts = (counts_register - 1, counts_register + 4, counts_address, counts_address + 11, 1, 4)
    label = (label_register - 1, label_register - 1 + 5, label_address + 4, label_address + 13, 2, 0)
    check(counts in found, 'no DINT[3] entry %r in %r' % (counts, found))
    check(label in found, 'no STRING(10) entry %r in %r' % (label, found))

    return report()


if __name__ == '__main__':
    sys.exit(main())
