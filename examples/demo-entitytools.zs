# Entity tools: block colour, line direction and copies placed by dragging.
zoom
E
render tools-before.png
# The left lamp turns red; its own contents and the dot nested in it go
# ByBlock, so they show red too; the right lamp keeps its colour.
dkgs
select window 10,5 30,25
""
color 1
""
# The dashed line drawn from right to left is turned round; the one drawn
# left to right is already the right way.
xzxx
pick 50,0
# The desk (three lines and a circle) is copied to the right, the copy
# placed 40 along; the next copy is turned a quarter and placed 40 further;
# Esc drops the third.
qwkb
select window -1,29 21,41
""
""
drag 20,30 40,30 then 40,30
drag 60,30 then A
drag 70,30 then 80,30
drag 100,30 then ESC
zoom
E
render tools-after.png
save tools-out.dxf
