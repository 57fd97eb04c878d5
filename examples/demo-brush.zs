# The block brush "tks" on the drawing demo-brush.sh writes: select the three
# valves (Enter ends the selection), tick "图块名" and "图层" in the option
# bar beside the prompt (scale and angle are ticked already), then pick the
# pump on its circle. Each valve becomes a pump on the pump's layer, at its
# own place, with the pump's scale and turn and a copy of its attribute.
render demo-brush-before.png
tks
select window 80,80 280,120
""
dialog 9090: check 2044 1; check 2029 1
pick 195,200
render demo-brush.png
save demo-brush.dxf
