#!/usr/bin/env python3
"""Writes the generated help pages under <program>/help/pt: one
instructions page per group of the system libraries (an anchor per block),
the instructions index iec_instrucoes.htm with its contact-logic section,
and hardware.htm from the catalog. Texts are translated with the pt
catalog (a joined .po file).

usage: make_help.py <lib/system folder> <pt.po> <catalog database> <help/pt folder> <stamp>
"""
import html
import os
import re
import sqlite3
import sys
import xml.etree.ElementTree as ET


def read_po(path):
    texts = {}
    msgid = msgstr = None
    target = None

    def unquote(s):
        return bytes(s[1:-1], 'utf-8').decode('unicode_escape').encode('latin-1').decode('utf-8')

    def flush():
        if msgid and msgstr:
            texts[msgid] = msgstr

    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.strip()
            if line.startswith('msgid '):
                flush()
                msgid, msgstr, target = unquote(line[6:]), None, 'id'
            elif line.startswith('msgstr '):
                msgstr, target = unquote(line[7:]), 'str'
            elif line.startswith('"') and target == 'id':
                msgid += unquote(line)
            elif line.startswith('"') and target == 'str':
                msgstr += unquote(line)
    flush()
    return texts


def text(element, tag, default=''):
    child = element.find(tag)
    return child.text.strip() if child is not None and child.text else default


STYLE = ('<style>body { font-family: sans-serif; margin: 16px; } h1, h2 { color: #1d5f35; } '
         'td, th { padding: 2px 10px 2px 0px; text-align: left; }</style>')


def page(title, body):
    return ('<!DOCTYPE html>\n<html lang="pt-br">\n<head>\n<meta charset="utf-8">\n<title>%s</title>\n%s\n'
            '</head>\n<body>\n%s</body>\n</html>\n' % (html.escape(title), STYLE, body))


def collect(library):
    groups = {}   # name -> caption
    blocks = {}   # group -> {name: (description, [(parameter, direction)])}
    for root, dirs, files in os.walk(library):
        dirs.sort()
        for name in sorted(files):
            path = os.path.join(root, name)
            if name == 'groups.xml':
                for g in ET.parse(path).getroot().findall('group'):
                    groups.setdefault(text(g, 'name'), text(g, 'caption'))
            elif name.endswith('.xml') and os.path.basename(root) in ('functions', 'functionblocks'):
                kind = 'FB' if os.path.basename(root) == 'functionblocks' else 'FUN'
                for i in ET.parse(path).getroot().findall('interface'):
                    params = [(text(p, 'name'), text(p, 'direction'))
                              for p in i.findall('parameters/definition/parameter')]
                    blocks.setdefault(text(i, 'group'), {})[text(i, 'name')] = (text(i, 'description'), kind, params)
    return groups, blocks


def instructions(library, tr, out):
    groups, blocks = collect(library)
    folder = os.path.join(out, 'instructions')
    os.makedirs(folder, exist_ok=True)
    index = ['<h1><a name="Sobre.htm"></a>%s</h1>\n' % html.escape(tr('Instructions')),
             '<h2><a name="logica_contatos"></a>%s</h2>\n<p>%s</p>\n' % (
                 html.escape(tr('Contact logic')),
                 html.escape(tr('Contacts read a BOOL operand into the rung; coils write the rung\'s result into '
                                'a BOOL operand. Open contacts pass the operand, closed contacts its negation, '
                                'transition-sensing contacts one scan on a rising or falling edge.'))),
             '<h2>%s</h2>\n<ul>\n' % html.escape(tr('Groups'))]
    for group in sorted(blocks):
        caption = tr(groups.get(group, group))
        index.append('<li><a href="%s.htm">%s</a></li>\n' % (group, html.escape(caption)))
        body = ['<h1>%s</h1>\n' % html.escape(caption)]
        for name in sorted(blocks[group]):
            description, kind, params = blocks[group][name]
            body.append('<h2><a name="%s"></a>%s</h2>\n<p>%s (%s)</p>\n<table>\n' % (
                html.escape(name), html.escape(name), html.escape(tr(description)),
                tr('function block') if kind == 'FB' else tr('function')))
            for parameter, direction in params:
                body.append('<tr><td>%s</td><td>%s</td></tr>\n' % (
                    html.escape(parameter), tr('input') if direction == 'in' else tr('output')))
            body.append('</table>\n')
        with open(os.path.join(folder, group + '.htm'), 'w', encoding='utf-8') as f:
            f.write(page(caption, ''.join(body)))
    index.append('</ul>\n')
    with open(os.path.join(folder, 'iec_instrucoes.htm'), 'w', encoding='utf-8') as f:
        f.write(page(tr('Instructions'), ''.join(index)))


def hardware(catalog, tr, out):
    folder = os.path.join(out, 'hardware')
    os.makedirs(folder, exist_ok=True)
    body = ['<h1><a name="Sobre.htm"></a>%s</h1>\n' % html.escape(tr('Hardware Catalog'))]
    db = sqlite3.connect(catalog)
    for code, name, show, features in db.execute('SELECT CODE, NAME, SHOW_NAME, FEATURES FROM FAMILIES ORDER BY CODE'):
        body.append('<h2><a name="%s"></a>%s</h2>\n<p>%s</p>\n<table>\n' % (
            html.escape(name), html.escape(show), html.escape(tr(features or ''))))
        rows = db.execute('SELECT D.NAME, D.FEATURES FROM DEVICES D JOIN RELATION_DEVICES_FAMILIES R '
                          'ON R.DEVICE_CODE = D.CODE WHERE R.FAMILY_CODE = ? ORDER BY D.NAME', (code,))
        for device, device_features in rows:
            body.append('<tr><td>%s</td><td>%s</td></tr>\n' % (
                html.escape(tr(device or '')), html.escape(tr(device_features or ''))))
        body.append('</table>\n')
    with open(os.path.join(folder, 'hardware.htm'), 'w', encoding='utf-8') as f:
        f.write(page(tr('Hardware Catalog'), ''.join(body)))


def main():
    library, po, catalog, out, stamp = sys.argv[1:6]
    texts = read_po(po)
    tr = lambda s: texts.get(s, s)
    instructions(library, tr, out)
    hardware(catalog, tr, out)
    with open(stamp, 'w') as f:
        f.write('help pages written\n')


main()
