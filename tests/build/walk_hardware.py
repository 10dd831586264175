#!/usr/bin/env python3
"""Reads the hardware table of a built image the way the controller's
firmware walks it, and checks its layout and the records of the module
fixture projects.

usage: walk_hardware.py <image> <K7M|K7S> [<bin folder> <controller>]
With the bin folder of a single build, the table, slave-section and CPU I/O
files the build left there are checked against the image too.
Exits 0 when every check holds; prints the failures otherwise."""
import os
import struct
import subprocess
import sys

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
    return condition


def u8(b, o):
    return b[o]


def u16(b, o):
    return struct.unpack_from('<H', b, o)[0]


def u32(b, o):
    return struct.unpack_from('<I', b, o)[0]


def f32(b, o):
    return struct.unpack_from('<f', b, o)[0]


ABSENT = 0xFFFFFFFF


def until_words(t, p, step_of, end_words):
    """Records from p until `end_words` words of 0xFFFF; the end offset."""
    while p + 2 * end_words <= len(t):
        if all(u16(t, p + 2 * k) == 0xFFFF for k in range(end_words)):
            return p + 2 * end_words
        p += step_of(p)
    check(False, 'section runs past the table without its end words')
    return len(t)


def section_end(kind, t, s, cfg1):
    if kind == 'rack':
        return until_words(t, s, lambda p: 6, 1)
    if kind in ('di', 'do'):
        return until_words(t, s, lambda p: 10 if cfg1 else 16, 1)
    if kind in ('ai', 'ao'):
        if cfg1:
            return until_words(t, s, lambda p: 16, 3)
        return until_words(t, s, lambda p: 14 + 6 * u16(t, p + 12), 3)
    if kind == 'off':
        return until_words(t, s, lambda p: 6 + 2 * u16(t, p + 4), 1)
    if kind == 'temp':
        if cfg1:
            return s + 1024
        return until_words(t, s, lambda p: 16 + 6 * u16(t, p + 14), 1)
    if kind == 'slaves':
        if cfg1:
            return s + 2 + 14 * u8(t, s)
        count = u16(t, s)
        end = s + 32 * count
        for k in range(count):
            rec = s + 2 + 18 * k
            end = max(end, u32(t, rec + 8) - base + u16(t, rec + 12))
        return (end + 3) & ~3
    if kind == 'speed':
        return s + 8
    if kind == 'mux':
        return s + 12
    raise ValueError(kind)


image_file, family = sys.argv[1:3]
folder, controller = (sys.argv[3:5] + [None, None])[:2]
cfg1 = family == 'K7M'
image = open(image_file, 'rb').read()
base = u32(image, 16)
t = image[base:base + 31748]

# Header and task lists.
check(u16(t, 0) == 1, 'format word 1')
H = u16(t, 2)
slots = {8: 'serial', 12: 'rack', 16: 'di', 20: 'do', 24: 'ai', 28: 'ao', 32: 'off', 36: 'temp', 40: 'slaves',
         44: 'speed', 48: 'mux'}
event_kinds = ['di', 'do', 'ai', 'ao', 'speed']
time_kinds = ['di', 'do', 'ai', 'ao', 'slaves', 'speed']
if cfg1:
    T = u32(t, 72)
    check(H == 76 + 24 * T, 'H = 76 + 24T')
    for k, kind in enumerate(event_kinds):
        slots[52 + 4 * k] = kind
    first_time = 76
else:
    E, T = u32(t, 52), u32(t, 56)
    check(H == 60 + 20 * E + 24 * T, 'H = 60 + 20E + 24T')
    for e in range(E):
        for k, kind in enumerate(event_kinds):
            slots[60 + 20 * e + 4 * k] = kind
    first_time = 60 + 20 * E
for i in range(T):
    for k, kind in enumerate(time_kinds):
        slots[first_time + 24 * i + 4 * k] = kind
check(T == 1, 'one time entry')

sections = {}
for slot, kind in sorted(slots.items()):
    address = u32(t, slot)
    if address == ABSENT:
        continue
    start = address - base
    check(start % 4 == 0, 'section of slot %d starts on a multiple of 4' % slot)
    check(H <= start < len(t), 'section of slot %d lies in the table' % slot)
    sections[slot] = (start, kind)

# Sections in address order, with 0xFF between them; the table ends with
# the last one, rounded up to 4.
ordered = sorted(sections.items(), key=lambda item: item[1][0])
ends = {}
for (slot, (begin, kind)), nxt in zip(ordered, ordered[1:] + [(None, (None, None))]):
    ends[slot] = nxt[1][0] if kind == 'serial' else section_end(kind, t, begin, cfg1)
length = (max(ends.values()) + 3) & ~3
t = t[:length]
check(ordered[0][1][0] == (H + 3) & ~3, 'the serial ports follow the header')
check(all(b == 0xFF for b in t[H:ordered[0][1][0]]), 'the gap after the header is 0xFF')
for (slot, (begin, kind)), nxt in zip(ordered, ordered[1:] + [(None, (length, None))]):
    if kind == 'serial':
        check((nxt[1][0] - begin) % 28 == 0, 'serial records fill their section')
        continue
    check(ends[slot] <= nxt[1][0], 'section of slot %d ends before the next one' % slot)
    check(all(b == 0xFF for b in t[ends[slot]:nxt[1][0]]), 'the gap after slot %d is 0xFF' % slot)
if folder:
    table_file = open(os.path.join(folder, controller + '.hardware.bin'), 'rb').read()
    check(t == table_file, 'the image holds the table file at main-table offset 16')


def start(slot):
    return sections[slot][0]


def scan(slot):
    check(slot in sections, 'slot %d has a section' % slot)
    return start(slot) if slot in sections else 0


if cfg1:
    # The 16-point input with hot swap kept: second record of the inputs.
    check(t[scan(16) + 10:scan(16) + 12] == b'\x07\x80', 'first bytes 7, 0x80')
    check(abs(f32(t, scan(24)) - 0.5) < 1e-7, 'scale 0.5')
    temp = scan(36)
    for k in range(4):
        record = temp + 128 * k
        check(u16(t, record + 4) == 7 and abs(f32(t, record) - 0.5) < 1e-7, 'PT100 record at %d' % (128 * k))
    check(u16(t, temp + 896) == 0xFFFF, 'end word at 896')
    slaves = scan(40)
    check(t[slaves:slaves + 2] == b'\x02\xff', 'slave header: two records, 0xFF')
    generic, standard = slaves + 2, slaves + 16
    check(t[generic + 4:generic + 6] == b'\xff\xff', 'the single-port module has 0xFF in its port-1 fields')
    check(t[generic + 10:generic + 14] == b'\xff' * 4, 'generic record tail')
    check(t[standard + 6:standard + 10] == b'\xff' * 4, 'standard record: no generic words')
    check(t[standard + 10:standard + 14] == b'\xff' * 4, 'standard record tail without framesets')
    check(u32(t, 52) != ABSENT, 'the event entry has lists')
else:
    check(u16(t, scan(16) + 2 * 16 + 12) == 2, '2 bytes for 12 buttons')
    ai = scan(24)
    check(u16(t, ai + 2) == 0x1800, "slot_index 3 gives slot 3's chip select")
    check(u16(t, ai + 10) == 0x0005, 'mask 0x0005')
    for slot, (s, kind) in sections.items():
        if kind == 'slaves':
            count = u16(t, s)
            check(u32(t, s + 2 + 8) == base + s + 32 * count, 'buffers at section start + 32 per module')
    time_slaves = first_time + 16
    check(u16(t, start(time_slaves)) == 1 and u32(t, start(time_slaves) + 10) == base + start(time_slaves) + 32,
          'the time list has one module, whose buffer is at section start + 32')

# The CPU I/O table.
address = u32(image, 84)
check(address != ABSENT and u16(image, address) == 2 and u16(image, address + 16) == 2, 'counter on I1, PTO on Q1')

if folder:
    # The last slave list written is saved apart.
    slaves2 = os.path.join(folder, controller + '.slaves2.bin')
    if not cfg1:
        last = start(first_time + 16)
        size = os.path.getsize(slaves2)
        slice_file = slaves2 + '.slice'
        subprocess.run(['dd', 'if=' + os.path.join(folder, controller + '.hardware.bin'), 'of=' + slice_file,
                        'bs=1', 'skip=%d' % last, 'count=%d' % size, 'status=none'], check=True)
        check(subprocess.run(['cmp', '-s', slaves2, slice_file]).returncode == 0, 'slaves2.bin equals its slice')
        os.remove(slice_file)
    else:
        check(not os.path.exists(slaves2), 'no slaves2.bin in the jumper line')
    cpuio = open(os.path.join(folder, controller + '.cpuio.bin'), 'rb').read()
    check(len(cpuio) == 38, 'cpuio.bin has 38 bytes')
    check(image[address:address + 38] == cpuio, 'the image holds cpuio.bin at main-table offset 84')

for failure in failures:
    print('FAIL:', failure)
sys.exit(1 if failures else 0)
