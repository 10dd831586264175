"""What the image walkers share: fault collection, little-endian reads and
the controller's checksum, written independently of the build's C++ code."""
import struct

faults = []


def check(cond, text):
    if not cond:
        faults.append(text)


def u16(b, o):
    return struct.unpack_from('<H', b, o)[0]


def u32(b, o):
    return struct.unpack_from('<I', b, o)[0]


def crc(data):
    # The controller's variant: the reflected polynomial, but each table
    # entry starts from 2*i; start 0xFFFFFFFF and no final inversion.
    table = []
    for i in range(256):
        v = 2 * i
        for _ in range(8):
            v = (v >> 1) ^ 0xEDB88320 if v & 1 else v >> 1
        table.append(v)
    c = 0xFFFFFFFF
    for byte in data:
        c = table[(c ^ byte) & 0xFF] ^ (c >> 8)
    return c


def report():
    """Prints the faults; the exit code."""
    for f in faults:
        print(f)
    return 1 if faults else 0
