# Material statistics (examples/demo-stattables.sh): the drawing holds two
# statistics tables of the lamps and wires of two floors and the three lamps
# themselves. "hbtj" merges both tables into a new one below them, "tjcx"
# then selects again the ceiling lamps that the new table's row 2 counts.
open demo-stattables.dxf
hbtj
select all
""
0,-6000
tjcx
100,-7750
save demo-stattables-out.dxf
