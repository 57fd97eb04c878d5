# Sourced by the demonstrations that write their drawing files by hand.

# One group: its code line and its value line.
g() { printf '%s\n%s\n' "$1" "$2"; }

# line HANDLE LAYER X1 Y1 X2 Y2: a line at elevation 0.
line() { g 0 LINE; g 5 "$1"; g 8 "$2"; g 10 "$3"; g 20 "$4"; g 30 0; g 11 "$5"; g 21 "$6"; g 31 0; }

# Groups written "code=value;code=value", a record a line, on standard input,
# as the code and value lines of a drawing file.
groups_to_dxf() {
    awk -F';' '{ for (i = 1; i <= NF; i++) { n = index($i, "="); print substr($i, 1, n - 1); print substr($i, n + 1) } }'
}
