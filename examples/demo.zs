# Demonstration session on the sample drawing (examples/demo.sh makes it and
# its layer standard), run by the electrical product (16) with the module
# zor_public.arx.
# "yszt" is the module's empty command; "TLoadConfig" (water and electrical
# products) gives the drawing its configuration object.
yszt
TLoadConfig
# The layer colour table: a double click on the first row (墙体) opens the
# colour dialog, which takes colour 5, and OK writes the standard back and
# recolours the drawing's layers.
tcys
dialog 9012: dblclick 6190 0; ok
color 5
# Switch off the layer of the axis line picked, then all layers on again.
CloseSelLayer
pick 3000,2000
""
OpenAllLayer
# Merge the text layer (文字, the room name picked) into the dimension layer
# (标注, the dimension picked): the module asks first, and the script says yes.
hbtc
pick 1050,1100
pick 3000,-400
answer yes
# Lock the layer of the wall picked.
LockSelLayer
pick 3000,0
""
# Export the initial settings and the layer standard into a folder the
# folder picker is given (导出到指定文件夹).
dcsz
dialog 9092: check 2017 1; check 2065 1; ok
folder C:\Exchange
# AutoLISP functions are defined in each drawing the module sees.
(ILineTypeMan)
render demo-view.png
save demo-out.dxf
