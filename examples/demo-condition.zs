# Condition drawing: an architect's plan becomes the base of a services drawing.
render plan-before.png
ztjt
# The walls drawn on the architect's own layer A-WALL are moved onto WALL
# (the whole layer at once), then the conversion runs with the start values.
dialog 转条件图: click 2001; ok
pick 103
""
# the range: the whole drawing
""
render plan-after.png
save condition-out.dxf
