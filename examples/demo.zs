# Demonstration session on the sample drawing (examples/demo.sh makes it and
# its layer standard), run by the electrical product (16) with the module
# zor_public.arx.
# "yszt" is the module's empty command; "TLoadConfig" (water and electrical
# products) gives the drawing its configuration object.
yszt
TLoadConfig
# The layer colour table: the first row (墙体) takes colour 5 from the colour
# dialog, and OK writes the standard back and recolours the drawing's layers.
tcys
color 5
dialog 9012: dblclick 6190 0; ok
# Switch off the layer of the axis line picked, then all layers on again.
CloseSelLayer
pick 3000,2000
""
OpenAllLayer
# Lock the layer of the wall picked.
LockSelLayer
pick 3000,0
""
# AutoLISP functions are defined in each drawing the module sees.
(ILineTypeMan)
render demo-view.png
save demo-out.dxf
