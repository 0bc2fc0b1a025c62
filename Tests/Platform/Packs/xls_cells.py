#!/usr/bin/env python3
# Prints every cell of an .xls file as xlrd reads it: one line per row, cells separated by TAB,
# numbers as "n:<repr>", texts as "s:<text>"; a line "== <sheet name>" before each sheet.
# With --stream, prints the hex MD5 of the compound document's "Workbook" stream instead.
import hashlib
import sys

import xlrd
import xlrd.compdoc

if sys.argv[1] == "--stream":
    data = open(sys.argv[2], "rb").read()
    doc = xlrd.compdoc.CompDoc(data, logfile=sys.stderr)
    stream = doc.get_named_stream("Workbook")
    print(len(stream), hashlib.md5(stream).hexdigest())
    sys.exit(0)

book = xlrd.open_workbook(sys.argv[1], logfile=sys.stderr)
out = []
for sheet in book.sheets():
    out.append("== " + sheet.name)
    for r in range(sheet.nrows):
        cells = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if cell.ctype == xlrd.XL_CELL_NUMBER:
                cells.append("n:" + repr(cell.value))
            elif cell.ctype == xlrd.XL_CELL_EMPTY:
                cells.append("")
            else:
                cells.append("s:" + cell.value)
        out.append("\t".join(cells))
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
