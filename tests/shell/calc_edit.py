#!/usr/bin/env python3
"""Edits a workbook in LibreOffice Calc, headless, as a user would, and saves
it in the format it came in (Excel 2003 XML, SpreadsheetML).

  calc_edit.py IN OUT EDIT...

Each EDIT is SHEET!CELL=TEXT (CELL as Calc names it, B3): a TEXT that reads
as a number is entered as a number, as Calc takes a typed number; any other
as text. A cell below the last row adds a row. The office suite runs in a
profile of its own, listening on a loopback port of its own, and is ended
by this script. tests/shell/tst_exchange.cpp uses it when soffice is
installed; the fixture exchange/calc-saved.xls was made with it.
"""

import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

import uno
from com.sun.star.beans import PropertyValue

FILTER = "MS Excel 2003 XML"
CONNECT_SECONDS = 120


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def connect(port, office):
    resolver = uno.getComponentContext().ServiceManager.createInstanceWithContext(
        "com.sun.star.bridge.UnoUrlResolver", uno.getComponentContext())
    deadline = time.monotonic() + CONNECT_SECONDS
    while True:
        try:
            context = resolver.resolve(
                "uno:socket,host=127.0.0.1,port=%d;urp;StarOffice.ComponentContext" % port)
            return context.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", context)
        except Exception:
            if office.poll() is not None or time.monotonic() > deadline:
                raise SystemExit("soffice did not answer on port %d" % port)
            time.sleep(0.2)


def is_number(text):
    try:
        float(text)
        return True
    except ValueError:
        return False


def edit(document, spec):
    target, text = spec.split("=", 1)
    sheet_name, cell_name = target.split("!", 1)
    cell = document.Sheets.getByName(sheet_name).getCellRangeByName(cell_name)
    if is_number(text):
        cell.Value = float(text)
    else:
        cell.String = text


def main(source, target, edits):
    profile = tempfile.mkdtemp(prefix="calc-profile-")
    port = free_port()
    office = subprocess.Popen(
        ["soffice", "--headless", "--invisible", "--norestore", "--nologo", "--nodefault",
         "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
         "--accept=socket,host=127.0.0.1,port=%d;urp;" % port],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        desktop = connect(port, office)
        document = desktop.loadComponentFromURL(
            uno.systemPathToFileUrl(os.path.abspath(source)), "_blank", 0,
            (prop("FilterName", FILTER), prop("Hidden", True)))
        for spec in edits:
            edit(document, spec)
        document.storeToURL(uno.systemPathToFileUrl(os.path.abspath(target)), (prop("FilterName", FILTER),))
        document.close(True)
        try:
            desktop.terminate()
        except Exception:
            pass  # the bridge goes with the office
        office.wait(timeout=60)
    finally:
        if office.poll() is None:
            office.kill()
            office.wait()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    main(sys.argv[1], sys.argv[2], sys.argv[3:])
