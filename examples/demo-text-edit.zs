# Floor notes edited, given one height and lined up (examples/demo-text-edit.sh
# writes the drawing).
render notes-before.png
# The first note edited where it stands: the box over it holds the old text,
# all selected; typing replaces it and Enter writes it.
xgwz
pick 100
message WM_CHAR 49
message WM_CHAR 70
message WM_CHAR 32
message WM_CHAR 32473
message WM_CHAR 27700
message WM_CHAR 31649
message WM_KEYDOWN 13
ESC
# One kind (host texts): the height is asked at the command line, in
# printed millimetres.
tyzg2
select 100 101 102
""
5
# Lined up against the line left of them, each note on its own.
wzdq
select 100 101 102
""
pick 110
render notes-after.png
save notes-out.dxf
