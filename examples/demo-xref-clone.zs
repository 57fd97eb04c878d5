# "tckl" on the drawing demo-xref-clone.sh writes: pick the reference
# "PLAN", then one of its walls (layer mode: every entity on WALL), and
# Enter. The six walls become entities of the drawing on its own layer
# WALL (cyan, over the reference's red walls); the door and the furniture
# stay in the reference only.
zoom
e
render demo-xref-clone-before.png
tckl
pick 9000,1500
pick 9000,1500
""
render demo-xref-clone.png
save demo-xref-clone.dxf
