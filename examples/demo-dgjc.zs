# The multi-pipe label check on a drawing of three pipes and two labels
# (examples/demo-dgjc.sh passes it): the second label still names a pipe
# that was erased, and lists the others far first. "dgjc" lists it; the
# preview zooms onto it until a key is pressed, "单修" repairs it and a
# second check finds nothing left.
open demo-dgjc.dxf
dgjc
dialog 2014: select 2066 0; click 1; click 3; click 2
""
dgjc
save demo-dgjc-out.dxf
open demo-dgjc-out.dxf
render demo-dgjc.png
