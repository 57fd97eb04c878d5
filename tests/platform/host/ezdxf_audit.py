#!/usr/bin/python3
"""Reads each DXF file given with ezdxf and runs its auditor.

Exit code 0 when every file loads and the auditor reports no errors it could
not fix, 1 otherwise, 3 when ezdxf is not installed. One line per file.
"""
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed for", sys.executable)
    sys.exit(3)


def audit(path):
    try:
        doc = ezdxf.readfile(path)
    except Exception as exc:  # a file ezdxf cannot load at all
        return ["cannot read: %s: %s" % (type(exc).__name__, exc)]
    auditor = doc.audit()
    if not auditor.has_errors:
        return []
    return ["%s: %s" % (e.code, e.message) for e in auditor.errors]


def main(paths):
    failed = 0
    for path in paths:
        problems = audit(path)
        if problems:
            failed += 1
            print("FAIL", path)
            for p in problems[:20]:
                print("   ", p)
        else:
            print("ok  ", path)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
