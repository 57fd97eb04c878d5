# Floor frames on the sample plan (examples/demo-floors.sh makes it): three
# floors defined with "lcjd", the plan copied from the first to the two
# others through the list of "lcfz", and the result rendered.
lcjd
-1000,-2000
一层
3000
-1000,-2000
7000,5000
lcjd
-1000,6000
二层
""
-1000,6000
7000,13000
lcjd
-1000,14000
三层
2800
-1000,14000
7000,21000
# The whole first floor, then floors 2 and 3 chosen in the list.
lcfz
select window -900,-1900 6900,4900
""
dialog 9094: selectmany 2066 1 2; ok
save demo-floors.dxf
# Opened again, the drawing shows its extents: the three floors.
open demo-floors.dxf
render demo-floors.png
