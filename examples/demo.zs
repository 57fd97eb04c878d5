# Demonstration session on the sample drawing (examples/demo.sh makes it).
# The test module adds "ztmeasure" (two points, prints the distance),
# "ztlayer" (makes a layer current) and the transparent "ztview".
ztmeasure
0,0
3000,4000
ztlayer
演示层
(ztadd 1 2 3)
render demo-view.png
save demo-out.dxf
