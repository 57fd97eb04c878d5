#!/usr/bin/env python3
"""Writes a dBASE III table for the demonstrations, as the products deliver
their data files: text in code page 936.

    write-dbf.py OUT.dbf NAME:TYPE:WIDTH[,NAME:TYPE:WIDTH ...] < rows

Each line of standard input is one record, its cells separated by tabs;
numeric cells are right-aligned, the others left-aligned."""
import struct
import sys


def main():
    out, spec = sys.argv[1], sys.argv[2]
    fields = []
    for item in spec.split(","):
        name, kind, width = item.split(":")
        fields.append((name, kind, int(width)))
    rows = [line.rstrip("\n").split("\t") for line in sys.stdin if line.strip()]
    reclen = 1 + sum(f[2] for f in fields)
    head = struct.pack("<BBBBIHH20x", 3, 126, 12, 27, len(rows), 32 + 32 * len(fields) + 1, reclen)
    for name, kind, width in fields:
        head += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), width, 0)
    body = b""
    for row in rows:
        row += [""] * (len(fields) - len(row))
        body += b" "
        for (name, kind, width), value in zip(fields, row):
            cell = value.encode("gbk")
            if len(cell) > width:
                sys.exit("%s: %r does not fit %s" % (out, value, name))
            body += cell.rjust(width) if kind == "N" else cell.ljust(width)
    with open(out, "wb") as f:
        f.write(head + b"\r" + body + b"\x1a")


main()
