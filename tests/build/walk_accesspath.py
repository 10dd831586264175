#!/usr/bin/env python3
"""Checks the access-path files a build of the access-path fixture project
left in its bin folder, the way the modules and the controller read them.

usage: walk_accesspath.py <image> <K7M|K7S> [<bin folder>]
With the bin folder of a single build:
- the CPU's port files background1.bin and background2.bin exist, and the
  image's masters A and B (main-table offsets 60 and 64) hold them: a dd
  slice of the image compared with cmp;
- every sectioned module file (slaveDevice<slot>.bin) holds its length
  minus 8 at offset 0 and, at offset 4, the build's CRC of bytes 8 on;
- the module images (slaveDevice<selector>.bin) have 4112 and 4128 bytes
  and big-endian records;
- in the chassis line (K7S), every slave record of the hardware table's
  scan list has the size and CRC of its buffer, and the buffer is one of
  the module files.
Without it (a batch build removes the bin folders), the same is checked
of what the image holds: the masters' headers, and in the chassis line the
module files the slave records carry.
Exits 0 when every check holds; prints the failures otherwise."""
import glob
import os
import re
import struct
import subprocess
import sys
import tempfile

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)
    return condition


def crc_table():
    table = []
    for i in range(256):
        value = 2 * i  # the controller's table starts from 2*i
        for _ in range(8):
            value = (value >> 1) ^ 0xEDB88320 if value & 1 else value >> 1
        table.append(value)
    return table


TABLE = crc_table()


def crc(data):
    value = 0xFFFFFFFF
    for byte in data:
        value = TABLE[(value ^ byte) & 0xFF] ^ (value >> 8)
    return value


def u16(b, o):
    return struct.unpack_from('<H', b, o)[0]


def u32(b, o):
    return struct.unpack_from('<I', b, o)[0]


def be16(b, o):
    return struct.unpack_from('>H', b, o)[0]


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def image_slice_equals(image, address, path):
    """dd the file's length out of the image at the address; cmp it."""
    size = os.path.getsize(path)
    with tempfile.NamedTemporaryFile(delete=False) as out:
        name = out.name
    try:
        subprocess.run(['dd', 'if=' + image, 'of=' + name, 'bs=1', 'skip=%d' % address, 'count=%d' % size],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return subprocess.run(['cmp', '-s', name, path]).returncode == 0
    finally:
        os.unlink(name)


def check_masters(image_path, prefix):
    image = read(image_path)
    for field, port in ((60, 1), (64, 2)):
        path = prefix + 'background%d.bin' % port
        if not check(os.path.exists(path), 'no ' + os.path.basename(path)):
            continue
        address = u32(image, field)
        check(address != 0xFFFFFFFF, 'master at %d absent' % field)
        check(address % 4 == 0, 'master at %d not aligned' % field)
        check(image_slice_equals(image_path, address, path), 'master at %d differs from %s' % (field, path))


def check_cpu_files(prefix, family):
    header = 14 if family == 'K7S' else 12
    com1 = read(prefix + 'background1.bin')
    check(len(com1) == header + 2 * 12, 'background1: %d bytes' % len(com1))
    check(u16(com1, 0) == 0 and u16(com1, 2) == 2, 'background1: protocol or frame count')
    # Receive from net id 5, then send to everybody.
    check(com1[header + 8:header + 12] == bytes([4, 5, 0xE0, 0xFF]), 'background1: first frame')
    check(com1[header + 12 + 10] == 0x40, 'background1: send to net id 0')
    com2 = read(prefix + 'background2.bin')
    check(u16(com2, 0) == 1, 'background2: Modbus')
    check(u16(com2, header + 6) == 40000, 'background2: decimal register 40001')
    check(com2[header + 8] == 10 and com2[header + 10] == 3, 'background2: 10 registers, function 3')
    check(com2[header + 12 + 8] == 15, 'background2: 16 coils count from 0')


def check_sectioned(path):
    data = read(path)
    name = os.path.basename(path)
    check(u32(data, 0) == len(data) - 8, name + ': length')
    check(u32(data, 4) == crc(data[8:]), name + ': checksum')
    check(u32(data, 8) == 256 and u32(data, 16) == 320 and u32(data, 20) == 384, name + ': section offsets')
    return data


def check_images(images):
    sizes = sorted(len(data) for data in images.values())
    check(sizes == [4112, 4128], 'image sizes %s' % sizes)
    for name, data in images.items():
        if len(data) == 4112:
            # Receive 4 bytes of remote address 100 from net id 5 into data
            # offset 512; send 2 bytes to net id 3 from offset 516.
            check(be16(data, 0) == 100 and be16(data, 2) == 512 and data[4:6] == bytes([4, 0x85]),
                  name + ': receive record')
            check(be16(data, 6) == 200 and be16(data, 8) == 516 and data[10:12] == bytes([2, 0x03]),
                  name + ': send record')
            check(data[2048] == 1 and be16(data, 2048 + 3) == 256, name + ': table B')
            check(data[4105] == 0x19 and data[4107] == 0x57, name + ': baud codes')
            check(data[4099] == 0xFF and be16(data, 4102) == 0xFFFF, name + ': slave port 2')
        else:
            check(be16(data, 0) == 40000 and be16(data, 2) == 512 and data[4:7] == bytes([4, 1, 3]),
                  name + ': port 1 record')
            check(be16(data, 1024) == 40100 and be16(data, 1026) == 520 and data[1030] == 16,
                  name + ': port 2 record shares the data area')
            check(data[4111] == 0xFA and data[4112] == 0, name + ': parity and address mode')


def slave_buffers(image):
    """The buffers of the scan list's slave records, checked against their
    size and checksum fields."""
    buffers = []
    table = u32(image, 16)
    section = u32(image, table + 40)
    if not check(section != 0xFFFFFFFF, 'no slave section'):
        return buffers
    for k in range(u16(image, section)):
        record = section + 2 + 18 * k
        address, size, checksum = u32(image, record + 8), u16(image, record + 12), u32(image, record + 14)
        if size == 0:
            check(checksum == 0, 'slave %d: checksum without buffer' % k)
            continue
        buffer = image[address:address + size]
        check(crc(buffer) == checksum, 'slave %d: checksum' % k)
        buffers.append(buffer)
    return buffers


def check_slave_section(image_path, module_files):
    matched = set()
    for k, buffer in enumerate(slave_buffers(read(image_path))):
        found = [name for name, data in module_files.items() if data == buffer]
        check(len(found) == 1, 'slave %d: buffer is no module file' % k)
        matched.update(found)
    check(matched == set(module_files), 'modules without slave record: %s' % sorted(set(module_files) - matched))


def check_image_alone(image_path, family):
    """What the image holds of the access-path files."""
    image = read(image_path)
    header = 14 if family == 'K7S' else 12
    for field, protocol in ((60, 0), (64, 1)):
        address = u32(image, field)
        if check(address != 0xFFFFFFFF, 'master at %d absent' % field):
            check(u16(image, address) == protocol and u16(image, address + 2) == 2, 'master at %d header' % field)
    check(u16(image, u32(image, 64) + header + 6) == 40000, 'master B: decimal register 40001')
    if family != 'K7S':
        return
    buffers = slave_buffers(image)
    sectioned = [b for b in buffers if len(b) not in (4112, 4128)]
    check(sorted(len(b) for b in buffers if len(b) in (4112, 4128)) == [4112, 4128], 'module images in the table')
    check(len(sectioned) == 2, 'sectioned files in the table: %d' % len(sectioned))
    for data in sectioned:
        check(u32(data, 0) == len(data) - 8 and u32(data, 4) == crc(data[8:]), 'sectioned file in the table')


def main():
    image, family = sys.argv[1:3]
    if len(sys.argv) < 4:
        check_image_alone(image, family)
        print('\n'.join(failures))
        return 1 if failures else 0
    folder = sys.argv[3]
    first = glob.glob(os.path.join(folder, '*.background1.bin'))
    if not check(len(first) == 1, 'no background1.bin in %s: %s' % (folder, sorted(os.listdir(folder)))):
        print('\n'.join(failures))
        return 1
    prefix = first[0][:-len('background1.bin')]
    check_masters(image, prefix)
    check_cpu_files(prefix, family)
    images = {}
    modules = {}
    for path in sorted(glob.glob(prefix + 'slaveDevice*.bin')):
        name = os.path.basename(path)
        if re.search(r'slaveDevice\d+\.bin$', name):
            images[name] = read(path)
        else:
            check_sectioned(path)
        modules[name] = read(path)
    check(len(modules) == 4, 'module files: %s' % sorted(modules))
    check_images(images)
    if family == 'K7S':
        check_slave_section(image, modules)
    if failures:
        print('\n'.join(failures))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
