# Duplicate removal, then filter selection, on a pipe plan drawn twice over
# in places (examples/demo-dedup.sh makes it).
render dedup-before.png
# The whole drawing, every group of the window set.
xcty2
""
save dedup-out.dxf
render dedup-after.png
# The first pipe line as the reference, the whole drawing as the region:
# the pipe lines on PIPE are chosen, not the walls, the riser or the labels.
glxz
pick 100
""
# A label as the reference, with the advanced box set in the window beside
# the prompt: only the labels reading exactly "DN80" are added ("dn80" is
# another text), next to the lines chosen before.
glxz
dialog 9085: check 2032 1
pick 122
""
