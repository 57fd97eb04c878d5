# The drawing library "qwtj" on the library CIRCUIT that demo-library.sh made
# in the product's library folder: pick a kind and a drawing, OK, then the
# insertion point; each drawing arrives as plain entities of model space,
# inside the drawing's first view.
qwtj
dialog 9035: select 2002 "照明"; select 6015 "照明回路"; ok
40,200
qwtj
dialog 9035: select 2002 "动力"; select 6015 "电动机控制回路"; ok
250,140
qwtj
dialog 9035: select 2002 "照明"; select 6015 "插座回路"; ok
40,80
render demo-library.png
save demo-library.dxf
