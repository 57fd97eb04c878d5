# Incremental copy of the first riser label that demo-text.zs placed
# (examples/demo-text.sh puts in its handle): the click on its 1 (the
# fourth character; each is 350 wide and hangs below the point the label was
# placed at) steps the number; the base is the label's own point and three
# copies go below it, JL-2, JL-3 and JL-4.
# The drawing is opened once the module is loaded, so that its kernel
# texts are read as such.
open demo-text.dxf
dzwz2
pick @FIRST_TEXT@ 2200,4800
1000,5000
1000,3000
1000,2000
1000,1000
ESC
save demo-text-copy.dxf
