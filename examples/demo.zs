# Demonstration session on the sample drawing (examples/demo.sh makes it),
# run by the electrical product (16) with the module zor_public.arx.
# "yszt" is the module's empty command; "TLoadConfig" (water and electrical
# products) gives the drawing its configuration object; a command whose
# feature is not in this build says so; AutoLISP functions are defined in
# each drawing the module sees.
yszt
TLoadConfig
tcys
(ILineTypeMan)
render demo-view.png
save demo-out.dxf
