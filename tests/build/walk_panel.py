#!/usr/bin/env python3
"""Walks what the build wrote for the panel fixture (tests/support/
PanelProject.h), independently of its C++ code.

  walk_panel.py image <ctrl or project>.bin <project>.qrj|- <tag file>
      the image: the panel binary on its 64 KB boundary, its header, tables,
      field records and screen texts, the recipes word and the file-system
      table with the sizes of the project file (when it is kept in the
      controller; "-" when not) and the tag file;
  walk_panel.py tags <ctrl>.tagsOPC.xml
      the tag file read with xml.etree.

Prints every fault found and exits 1 when there was one."""
import os
import sys
import xml.etree.ElementTree as ET

from imagewalk import check, report, u16, u32

ROWS, COLUMNS = 4, 20
NONE = 0xFFFF


def cells(*lines):
    text = ''.join(line.ljust(COLUMNS)[:COLUMNS] for line in lines)
    return text.ljust(ROWS * COLUMNS).encode('cp1252')


SCREENS = [
    # control word, cells
    (0x0201, cells('TEMP  OK', 'Speed')),
    (0x0328, cells('Mode')),
    (0x0204, cells('Navegacao   ', 'Level')),
    (0x0002, cells('ALARM')),
]


def decode_text(panel, at):
    """The cells of a run-length text and the offset after it."""
    out = bytearray()
    while len(out) < ROWS * COLUMNS:
        if panel[at] == 0x02:
            check(panel[at + 1] >= 2, 'blank run of %d at %d' % (panel[at + 1], at))
            out += b' ' * panel[at + 1]
            at += 2
        else:
            out.append(panel[at])
            at += 1
    check(len(out) == ROWS * COLUMNS, 'text at %d overruns its cells' % at)
    return bytes(out), at


def check_header(panel):
    check(panel[0] == 1 and panel[1] == 0, 'display type %d, direction %d' % (panel[0], panel[1]))
    check(u16(panel, 2) == 1, 'language is not English')
    check(u16(panel, 4) != NONE, 'first alarm variable not found')
    check([u16(panel, o) for o in range(6, 16, 2)] == [3, 1, 16, 10, 50], 'alarm words')
    check(u16(panel, 16) == 0, 'ESC target is not screen 0')
    check([u16(panel, o) for o in (18, 20, 22, 24)] == [26, 170, 192, 218], 'header offsets')
    offsets = [u16(panel, 26 + 2 * i) for i in range(8)]
    check(offsets == [42, NONE, NONE, 90, NONE, NONE, NONE, NONE], 'password offsets %r' % offsets)
    check(panel[42:58] == b'1234'.ljust(16, b'\0') and panel[90:106] == b'ABCD'.ljust(16, b'\0'), 'passwords')
    check(panel[58:90] == bytes(32), 'empty password records are not zero')
    keys_k = [u16(panel, 170 + 2 * i) for i in range(11)]
    check(keys_k == [10, 1] + [NONE] * 8 + [0], 'K key table %r' % keys_k)
    keys_f = [u16(panel, 192 + 2 * i) for i in range(13)]
    check(keys_f == [12, 2] + [NONE] * 11, 'F key table %r' % keys_f)


def check_fields(panel, blocks):
    main, select, graph, alarm = blocks
    # A text field on INT: kind 0 with a maximum, width 5 at cell 22, the
    # reserved word, then the maximum 999.
    check(u16(panel, main) == 0x0100 and u16(panel, main + 2) == 0x1605, 'INT text field words')
    check(u16(panel, main + 6) == NONE and panel[main + 8:main + 10] == b'\xe7\x03', 'INT field maximum')
    date = main + 10
    check(u16(panel, date) == 0x80 and u16(panel, date + 2) == 0x2808, 'DATE field words')
    check(panel[date + 8:date + 20] == b'\x08\x00\x08\x00%d/%m/%y', 'DATE field mask')
    check(u16(panel, select) == 0x0043, 'selector word')
    strings = select + 4
    check(u16(panel, strings) == 0x1402 and u16(panel, strings + 4) == 0x0204, 'strings words')
    check(u16(panel, strings + 6) == strings + 8, 'strings offset')
    check(panel[strings + 8:strings + 16] == b'Stop    ', 'strings entries')
    on_off = strings + 16
    check(u16(panel, on_off) == 0x3C04, 'two-state word')
    length = u16(panel, on_off + 4)
    text = panel[on_off + 8:on_off + 8 + length]
    check(length % 2 == 0 and b'(' not in text and b')' not in text and b'On' in text, 'two-state text %r' % text)
    check([u16(panel, graph), u16(panel, graph + 2)] == [0, NONE], 'graph key targets')
    bar = graph + 4
    check(u16(panel, bar) == 0x2801, 'bar graph word')
    check(panel[bar + 6:bar + 12] == b'\x64\x00\x00\x00\xff\xff', 'bar graph limits')
    scroll = bar + 12
    check(u16(panel, scroll) == 0x3C05, 'animation word')
    check(panel[scroll + 6:scroll + 20] == b'\xff\xff\xff\xff\x02\x00\x03\x00\x03\x00ABC\xff',
          'animation parameters')
    check(alarm == NONE, 'the alarm screen has a parameter block')


def check_panel(panel):
    """The panel binary's size, read from the end of its last text."""
    check_header(panel)
    check(u16(panel, 218) == len(SCREENS), 'screen count')
    end = 0
    blocks = []
    for i, (control, expected) in enumerate(SCREENS):
        entry = 220 + 6 * i
        check(u16(panel, entry) == control, 'screen %d control word %#x' % (i, u16(panel, entry)))
        blocks.append(u16(panel, entry + 2))
        text = u16(panel, entry + 4)
        check(text % 2 == 0, 'screen %d text not on an even offset' % i)
        decoded, end = decode_text(panel, text)
        check(decoded == expected, 'screen %d cells %r' % (i, decoded))
    check_fields(panel, blocks)
    return end


def walk_image(image_file, project_file, tag_file):
    image = open(image_file, 'rb').read()
    fst = u32(image, 28)
    fst_end = fst + 128
    panel_at = u32(image, 20)
    check(panel_at == (fst_end // 0x10000 + 1) * 0x10000, 'panel at %#x after %#x' % (panel_at, fst_end))
    check(image[fst_end:panel_at] == b'\xff' * (panel_at - fst_end), 'gap before the panel is not 0xFF')
    size = check_panel(image[panel_at:])
    check(len(image) == panel_at + size, 'image length %d, panel ends at %d' % (len(image), panel_at + size))
    recipes = u32(image, 24)
    check(recipes != 0xFFFFFFFF and u16(image, recipes + 6) == 0, 'recipes not enabled by the panel only')
    # The project archive first when it is kept in the controller ("-": it
    # is not, as after a batch build), then the tag file.
    files = ([(0, os.stat(project_file).st_size)] if project_file != '-' else []) + \
        [(1, os.stat(tag_file).st_size)]
    check(u16(image, fst + 8) == len(files), 'file-system table count %d' % u16(image, fst + 8))
    address = (panel_at + size + 4095) // 4096 * 4096
    for i, (kind, length) in enumerate(files):
        entry = fst + 12 + 20 * i
        check(u16(image, entry) == kind, 'stored file %d kind' % i)
        check(u32(image, entry + 4) == address, 'stored file %d at %#x, not %#x' % (i, u32(image, entry + 4), address))
        check(u32(image, entry + 8) == length, 'stored file %d size %d, not %d' % (i, u32(image, entry + 8), length))
        address += (length + 4095) // 4096 * 4096


def walk_tags(tag_file):
    tags = {t.get('id'): t.attrib for t in ET.parse(tag_file).getroot()}
    expected = {
        'Line1.SPEED': ('int16', '2', '1', '0', '500'),
        'Line1.TEMPS': ('real32', '44', '9', '1', '500'),
        'Line1.LABEL': ('text', None, '1', '0', '500'),
        'Tank "A" <1> & 2.LAMP': ('boolean', '1', '1', '0', '1000'),
    }
    check(list(tags) == list(expected), 'tags %r' % list(tags))
    for tag, values in expected.items():
        a = tags.get(tag, {})
        got = (a.get('dataType'), a.get('length') if values[1] else None, a.get('elements'), a.get('array'),
               a.get('rate'))
        check(got == values, '%s: %r' % (tag, got))


def main():
    if sys.argv[1] == 'image':
        walk_image(*sys.argv[2:5])
    else:
        walk_tags(sys.argv[2])
    return report()


if __name__ == '__main__':
    sys.exit(main())
